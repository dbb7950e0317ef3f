/*
 * Runs the settings store against real files in a temporary folder that each test makes for
 * itself. One test writes through one store object, reads back through a second and then inspects
 * the file's text. The other puts obstacles in the way of the write and expects Sync() to return
 * false.
 */
#include "QtSettingsStore.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace quorix {
namespace {

TEST(QtSettingsStoreTest, KeepsValuesInTheSectionGroupAcrossInstances) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorix.conf"));
    {
        // This scope ends the first store before the second opens, so the values read below cannot
        // come from a live object.
        QtSettingsStore store(path);
        EXPECT_EQ(store.Read("Quorix", "Quorix", "Options"), "");
        StoreSetting(store, "Quorix", "Options", "sn");
        StoreSetting(store, "Quorix", "LastPuzzle", 12LL);
        StoreSetting(store, "Quorix", "PuzzlePack", "PuzzlePack\xE9.dat");  // one byte stays one byte
        store.Sync();
    }
    QtSettingsStore again(path);
    EXPECT_EQ(ReadSetting(again, "Quorix", "Options"), "sn");
    EXPECT_EQ(ReadSetting(again, "Quorix", "LastPuzzle"), "12");
    EXPECT_EQ(ReadSetting(again, "Quorix", "PuzzlePack"), "PuzzlePack\xE9.dat");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw text pins the layout on disk, which two stores agreeing with each other would not
    // prove.
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Quorix]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Options=sn")) << text.toStdString();
}

TEST(QtSettingsStoreTest, ASyncThatCannotWriteSaysSo) {
    // Fault guarded: settings that could not be written were dropped without a word.
    QTemporaryDir dir;
    const QString folderInTheWay = dir.filePath(QStringLiteral("Quorix.conf"));
    // A folder at the file's own path cannot be opened for writing, even by root.
    ASSERT_TRUE(QDir().mkdir(folderInTheWay));
    QtSettingsStore blocked(folderInTheWay);
    StoreSetting(blocked, "Quorix", "Options", "sn");
    EXPECT_FALSE(blocked.Sync());
    EXPECT_EQ(blocked.Location(), QFile::encodeName(folderInTheWay).toStdString());

    // a folder the player may not write to (root writes anywhere: the check runs as a plain user)
    const QString readOnly = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    testing::GiveToPlainUser(QFile::encodeName(readOnly).toStdString());
    ::chmod(QFile::encodeName(readOnly).constData(), 0555);
    const auto outcome = testing::RunInChild([&] {
        QtSettingsStore store(readOnly + QStringLiteral("/Quorix.conf"));
        StoreSetting(store, "Quorix", "Options", "sn");
        // Inverted on purpose: a Sync() that claims success makes the child exit with 1.
        return store.Sync() ? 1 : 0;
    }, 20, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;

    // The counter-check: a Sync() that returned false every time would pass everything above.
    QtSettingsStore fine(dir.filePath(QStringLiteral("ok.conf")));
    StoreSetting(fine, "Quorix", "Options", "sn");
    EXPECT_TRUE(fine.Sync());
}

}  // namespace
}  // namespace quorix
