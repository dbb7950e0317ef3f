// The settings file keeps the form that Qt's settings wrote, so that a player's existing file
// reads as before and a file the game writes now still reads with Qt.

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

#include "SettingsFileStore.h"

namespace quorix {
namespace {

QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

std::vector<std::string> Values() {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte.push_back(static_cast<char>(c));
    return {"",        "hy",  "  padded  ", "a;b",    "a,b",         "x=y", "quote\"d", "back\\slash",
            "@at",     "@@",  "\ttab",      "line\nbreak", std::string("\0" "1", 2), "\x01" "f",
            "PuzzlePack\xE9.dat", everyByte};
}

std::string Key(std::size_t n) { return "K" + std::to_string(n); }

TEST(SettingsCompatTest, WhatQtWroteReadsTheSameAndWhatTheStoreWritesReadsTheSameWithQt) {
    QTemporaryDir dir;
    const std::vector<std::string> values = Values();
    const QString qtFile = dir.filePath(QStringLiteral("qt.conf"));
    {
        QSettings qt(qtFile, QSettings::IniFormat);
        for (std::size_t n = 0; n < values.size(); ++n)
            qt.setValue(QStringLiteral("Quorix/") + QString::fromStdString(Key(n)), Latin1(values[n]));
        qt.setValue(QStringLiteral("Other/Options"), QStringLiteral("not ours"));
        qt.setValue(QStringLiteral("TopLevel"), QStringLiteral("general"));
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    SettingsFileStore reader(qtFile.toStdString());
    for (std::size_t n = 0; n < values.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(reader.Read("Quorix", "Quorix", Key(n)), values[n]);
    }
    // Saving into Qt's file changes our values only: Qt still reads every other one.
    StoreSetting(reader, "Quorix", "K1", "sn");
    ASSERT_EQ(reader.Sync().outcome, SaveOutcome::Saved);
    {
        // Qt keeps each file it parsed and parses it again only when its size or time changed:
        // "hy" -> "sn" within the same second would read the old value. A copy is read afresh.
        const QString saved = dir.filePath(QStringLiteral("qt-saved.conf"));
        ASSERT_TRUE(QFile::copy(qtFile, saved));
        QSettings qt(saved, QSettings::IniFormat);
        EXPECT_EQ(qt.value(QStringLiteral("Quorix/K1")).toString(), QStringLiteral("sn"));
        EXPECT_EQ(qt.value(QStringLiteral("Quorix/K2")).toString().toLatin1().toStdString(), values[2]);
        EXPECT_EQ(qt.value(QStringLiteral("Other/Options")).toString(), QStringLiteral("not ours"));
        EXPECT_EQ(qt.value(QStringLiteral("TopLevel")).toString(), QStringLiteral("general"));
    }

    const std::string ourFile = dir.filePath(QStringLiteral("ours.conf")).toStdString();
    {
        SettingsFileStore writer(ourFile);
        for (std::size_t n = 0; n < values.size(); ++n) StoreSetting(writer, "Quorix", Key(n), values[n]);
        ASSERT_EQ(writer.Sync().outcome, SaveOutcome::Saved);
    }
    QSettings qt(QString::fromStdString(ourFile), QSettings::IniFormat);
    for (std::size_t n = 0; n < values.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(qt.value(QStringLiteral("Quorix/") + QString::fromStdString(Key(n))).toString().toLatin1().toStdString(),
                  values[n]);
    }
}

}  // namespace
}  // namespace quorix
