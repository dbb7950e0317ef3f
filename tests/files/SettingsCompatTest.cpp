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

std::string ReadFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// What Qt reads under [Quorix] in a file, read afresh (Qt rereads a file only when its size or
// time changed).
std::string QtValue(const QString& path, const QString& key) {
    static int copies = 0;
    const QString copy = path + QStringLiteral(".copy%1").arg(++copies);
    QFile::remove(copy);
    QFile::copy(path, copy);
    QSettings qt(copy, QSettings::IniFormat);
    return qt.value(QStringLiteral("Quorix/") + key).toString().toLatin1().toStdString();
}

TEST(SettingsCompatTest, EveryFormQtReadsReadsTheSameBeforeAndAfterASave) {
    // Fault guarded: a byte-order mark before [Quorix], CR-only line ends, a value continued by a
    // trailing backslash and a key given twice (Qt takes the last) read differently or not at
    // all; with the mark the game started at puzzle 1 and Quit added a second [Quorix] of
    // defaults. CR LF files must stay CR LF.
    const struct {
        const char* what;
        std::string bytes;
        bool addsSection = false;  // holds no [Quorix] of its own
    } forms[] = {
        {"byte-order mark", "\xEF\xBB\xBF[Quorix]\nLastPuzzle=12\nOptions=sn\n"},
        {"CR only", "[Quorix]\rLastPuzzle=12\rOptions=sn\r"},
        {"CR LF", "[Quorix]\r\nLastPuzzle=12\r\nOptions=sn\r\n"},
        {"CR LF, no last line end", "[Quorix]\r\nLastPuzzle=12\r\nOptions=sn"},
        {"continued by a backslash", "[Quorix]\nPuzzlePack=Puzzle\\\nPack02.dat\nLastPuzzle=1\\\r\n2\n"},
        {"a key twice", "[Quorix]\nLastPuzzle=3\nLastPuzzle=12\nOptions=hy\nOptions=sn\n"},
        {"a section twice", "[Quorix]\nLastPuzzle=3\n[Other]\nx=1\n[Quorix]\nLastPuzzle=12\n"},
        {"comments and quotes", "; mine\n[Quorix]\n  ;Options=hy\nOptions=\"sn\" ; the game's\nLastPuzzle = 12\n"},
        {"a quote over two lines", "[Quorix]\nPuzzlePack=\"Puzzle\nPack\"\nOptions=sn\n"},
        {"escapes", "[Quorix]\nPuzzlePack=\\x50uzzle\\q\\101\nOptions=s\\n\n"},
        {"a comment after a value", "[Quorix]\nLastPuzzle=12;note\nPuzzlePack=Puzzle Pack ; mine\n"},
        {"no line end after the last key", "[Quorix]\nLastPuzzle=12"},
        {"a list, and a typed value", "[Quorix]\nPuzzlePack=a,b\nOptions=@String(sn)\nLastPuzzle=@Rect(1 2 3 4)\n"},
        {"blanks and tabs", "[ Quorix ]\n\tOptions =  sn \t\nLastPuzzle=\" 12 \"\n"},
        {"UTF-8 and bytes that are not", "[Quorix]\nPuzzlePack=Pack\xC3\xA9\xE9x\xF0\x9F\x98\x80\xC0\xAF.dat\nOptions=\xC3\n"},
        {"a lower-case section", "[quorix]\nOptions=sn\n", true},
        {"no section", "Options=sn\n", true},
        {"empty", "", true},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        const QString path = dir.filePath(QStringLiteral("form%1.conf").arg(++n));
        WriteFile(path, form.bytes);
        const std::vector<std::string> keys{"Options", "LastPuzzle", "PuzzlePack"};
        {
            SettingsFileStore store(path.toStdString());
            for (const std::string& key : keys)
                EXPECT_EQ(store.Read("Quorix", "Quorix", key), QtValue(path, QString::fromStdString(key))) << key;
            // the game saves one value of its own and leaves the others as they read
            StoreSetting(store, "Quorix", "Options", "hn");
            ASSERT_EQ(store.Sync().outcome, SaveOutcome::Saved);
        }
        const std::string saved = ReadFile(path);
        EXPECT_EQ(QtValue(path, QStringLiteral("Options")), "hn") << saved;
        SettingsFileStore again(path.toStdString());
        EXPECT_EQ(again.Read("Quorix", "Quorix", "Options"), "hn");
        for (const std::string& key : {std::string("LastPuzzle"), std::string("PuzzlePack")})
            EXPECT_EQ(again.Read("Quorix", "Quorix", key), QtValue(path, QString::fromStdString(key))) << key << saved;
        // no [Quorix] added where there was one, and the line ends the file had
        const auto count = [](const std::string& text, const std::string& part) {
            std::size_t n = 0;
            for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(saved, "["), count(form.bytes, "[") + (form.addsSection ? 1 : 0)) << saved;
        const std::size_t lineFeeds = count(form.bytes, "\n");
        if (lineFeeds > 0 && count(form.bytes, "\r\n") == lineFeeds) EXPECT_EQ(count(saved, "\r\n"), count(saved, "\n")) << saved;
        if (lineFeeds == 0 && count(form.bytes, "\r") > 0) EXPECT_EQ(count(saved, "\n"), 0u) << saved;
        EXPECT_EQ(saved.starts_with("\xEF\xBB\xBF"), form.bytes.starts_with("\xEF\xBB\xBF"));
    }
}

}  // namespace
}  // namespace quorix
