#include "QtSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(QtSettingsStoreTest, KeepsValuesInTheSectionGroupAcrossInstances) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorix.conf"));
    {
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
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Quorix]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Options=sn")) << text.toStdString();
}

}  // namespace
}  // namespace quorix
