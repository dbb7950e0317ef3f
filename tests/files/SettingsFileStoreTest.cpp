/*
 * Drives the file-backed settings store against real files in temporary folders: first saves,
 * merges with lines already there, two stores on one path, links, things that are no regular file,
 * leftover locks and failures. A value given to StoreSetting can be read back at once but reaches
 * the disk only at Sync, whose result holds an outcome, an error and the path the error is about.
 * Cases that could block, or that need another user, run in a child process whose exit code tells
 * which step went wrong, and the parent then looks at what is left on disk. The last test checks
 * the escaping of values without a file.
 */
#include "SettingsFileStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace quorix {
namespace {

using testing::ChildOutcome;
using testing::RunInChild;

// Uses lstat, so a link is described itself and not the thing it leads to; the link tests depend
// on that. The word struct is needed because POSIX also has a function named stat, which hides the
// bare type name.
struct stat StatOf(const std::string& path) {
    // Zeroed first because the result of lstat is not looked at: a mode of 0 matches no S_IS...
    // test, so a path that is not there cannot pass for a link or a device.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// The keys are deliberately usable in both kinds of save: into a new file, where they come out
// sorted by name, and into an existing one, where Options may already have a line and the others
// are added.
void StoreThree(SettingsStore& store) {
    StoreSetting(store, "Quorix", "Options", "hy");
    // Stored as a number, found in the file as the text "5".
    StoreSetting(store, "Quorix", "LastPuzzle", 5LL);
    StoreSetting(store, "Quorix", "PuzzlePack", "PuzzlePack02.dat");
}

// The settings file lies in a subfolder of the first temporary folder. The second one stands for
// places outside it, to which a link may lead.
class SettingsFileStoreTest : public ::testing::Test {
protected:
    // Gives the path only. The Quorix folder does not exist at the start, so a test that plants
    // something at this path has to create the folder first.
    std::string Conf() const { return folder.file("Quorix/Quorix.conf"); }

    testing::TempFolder folder;
    testing::TempFolder elsewhere;
};

TEST_F(SettingsFileStoreTest, AFirstSaveMakesTheFolderAndTheFileThatASecondGameReads) {
    {
        SettingsFileStore store(Conf());
        // With neither folder nor file there, a read gives an empty string.
        EXPECT_EQ(store.Read("Quorix", "Quorix", "Options"), "");
        StoreThree(store);
        EXPECT_EQ(store.Read("Quorix", "Quorix", "Options"), "hy");  // before the save too
        const SaveResult saved = store.Sync();
        EXPECT_EQ(saved.outcome, SaveOutcome::Saved) << saved.error.message();
    }
    // The keys were stored as Options, LastPuzzle, PuzzlePack; the new file holds them in
    // alphabetical order under one section heading.
    EXPECT_EQ(folder.Read("Quorix/Quorix.conf"), "[Quorix]\nLastPuzzle=5\nOptions=hy\nPuzzlePack=PuzzlePack02.dat\n");
    // A second store has nothing in memory from the first, so what it reads must have come from
    // the file.
    SettingsFileStore again(Conf());
    EXPECT_EQ(again.Read("Quorix", "Quorix", "PuzzlePack"), "PuzzlePack02.dat");
    EXPECT_FALSE(again.ReadError());
}

TEST_F(SettingsFileStoreTest, TheSaveKeepsEveryLineTheGameDoesNotOwn) {
    // Fault guarded: a line without "=" was dropped by the save, told as "left as it was".
    const std::string before = "; the player's notes\r\n"
                               "[Quorix]\n"
                               "no equals here\n"
                               "Options = sn\n"
                               "Extra=kept as it is   \n"
                               "\n"
                               "[Other]\n"
                               "LastPuzzle=99";
    // The store makes this folder only when it saves, and here a file has to be in it before the
    // store is built.
    std::filesystem::create_directory(folder.file("Quorix"));
    folder.Write("Quorix/Quorix.conf", before);
    SettingsFileStore store(Conf());
    // The line is "Options = sn": the blanks around the equals sign belong neither to the key nor
    // to the value.
    EXPECT_EQ(ReadSetting(store, "Quorix", "Options"), "sn");
    EXPECT_EQ(ReadSetting(store, "Quorix", "LastPuzzle"), "");  // another section's key is not ours
    StoreThree(store);
    ASSERT_EQ(store.Sync().outcome, SaveOutcome::Saved);
    // Options is rewritten where it stood and loses its blanks. The two keys the section lacked go
    // after its last line with text, ahead of the blank line that parts it from [Other]. The CR LF
    // of the first line, the blanks after "as it is" and the missing line end at the close of the
    // file all stay as they were.
    EXPECT_EQ(folder.Read("Quorix/Quorix.conf"), "; the player's notes\r\n"
                                                 "[Quorix]\n"
                                                 "no equals here\n"
                                                 "Options=hy\n"
                                                 "Extra=kept as it is   \n"
                                                 "LastPuzzle=5\n"
                                                 "PuzzlePack=PuzzlePack02.dat\n"
                                                 "\n"
                                                 "[Other]\n"
                                                 "LastPuzzle=99");
}

TEST_F(SettingsFileStoreTest, GamesSavingInTurnKeepEachOthersValues) {
    // Both stores read before either saves, so the second one has seen a file without "sn". Its
    // save can keep that value only by merging its own changes into the file as it stands at that
    // moment.
    SettingsFileStore first(Conf()), second(Conf());
    EXPECT_EQ(first.Read("Quorix", "Quorix", "Options"), "");
    EXPECT_EQ(second.Read("Quorix", "Quorix", "Options"), "");
    StoreSetting(first, "Quorix", "Options", "sn");
    StoreSetting(second, "Quorix", "RelationMarks", "on");
    ASSERT_EQ(first.Sync().outcome, SaveOutcome::Saved);
    ASSERT_EQ(second.Sync().outcome, SaveOutcome::Saved);
    SettingsFileStore reread(Conf());
    EXPECT_EQ(reread.Read("Quorix", "Quorix", "Options"), "sn");
    EXPECT_EQ(reread.Read("Quorix", "Quorix", "RelationMarks"), "on");

    // a value saved once is not saved again: the other game's later one stays
    StoreSetting(second, "Quorix", "Options", "hy");
    ASSERT_EQ(second.Sync().outcome, SaveOutcome::Saved);
    StoreSetting(first, "Quorix", "LastPuzzle", 7LL);
    // The first store has only LastPuzzle left to save. Were it to write "sn" again from its
    // earlier save, the "hy" that the second store wrote in between would be lost.
    ASSERT_EQ(first.Sync().outcome, SaveOutcome::Saved);
    SettingsFileStore last(Conf());
    EXPECT_EQ(last.Read("Quorix", "Quorix", "Options"), "hy");
    EXPECT_EQ(last.Read("Quorix", "Quorix", "LastPuzzle"), "7");
}

TEST_F(SettingsFileStoreTest, ALinkToARegularFileIsFollowedAndItsTargetReplacedWhole) {
    // Fault guarded: a link at Quorix.conf was written through to whatever it led to.
    std::filesystem::create_directories(elsewhere.file("dotfiles"));
    std::filesystem::create_directory(folder.file("Quorix"));
    struct Case {
        const char* what;
        // The relative form is worked out from the Quorix folder, since the system resolves a
        // link's relative target from the folder that holds the link and not from the working
        // directory.
        std::string target;  // as the link holds it
    } cases[] = {
        {"absolute", elsewhere.file("dotfiles/quorix.conf")},
        {"relative", std::filesystem::relative(elsewhere.file("dotfiles/quorix.conf"), folder.file("Quorix")).string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        elsewhere.Write("dotfiles/quorix.conf", "[Quorix]\nOptions=sn\n");
        ::chmod(elsewhere.file("dotfiles/quorix.conf").c_str(), 0640);
        // Taken before the save, to tell afterwards whether the target was rewritten in place
        // (same inode) or replaced by another file.
        const ino_t oldTarget = StatOf(elsewhere.file("dotfiles/quorix.conf")).st_ino;
        // On the second round the link of the first is still there, and create_symlink fails on an
        // existing name. The call removes the link itself, not its target; on the first round
        // there is nothing to remove, which is no error.
        std::filesystem::remove(Conf());
        std::filesystem::create_symlink(c.target, Conf());

        SettingsFileStore store(Conf());
        EXPECT_EQ(store.Read("Quorix", "Quorix", "Options"), "sn");
        StoreSetting(store, "Quorix", "Options", "hn");
        ASSERT_EQ(store.Sync().outcome, SaveOutcome::Saved);

        EXPECT_TRUE(S_ISLNK(StatOf(Conf()).st_mode));
        // The link must still hold the same text, so a relative link has not been turned into an
        // absolute one.
        EXPECT_EQ(std::filesystem::read_symlink(Conf()).string(), c.target);
        EXPECT_EQ(elsewhere.Read("dotfiles/quorix.conf"), "[Quorix]\nOptions=hn\n");
        const struct stat target = StatOf(elsewhere.file("dotfiles/quorix.conf"));
        EXPECT_NE(target.st_ino, oldTarget);  // a new file renamed into place, not written in place
        // The replacement is a new file, so the 0640 of the old one has to be carried over to it.
        // The mask 07777 leaves the permission bits and drops the file type.
        EXPECT_EQ(target.st_mode & 07777, 0640u);
    }
}

TEST_F(SettingsFileStoreTest, WhatIsNoRegularFileIsNeitherWaitedOnNorSavedOver) {
    // Fault guarded: a pipe at Quorix.conf hung the game before any window; a link to a device
    // was followed and the device replaced by a regular file.
    struct Case {
        const char* what;
        // Puts the object under test at the path it is given, so one loop can serve a pipe, a
        // link, a folder and a large file.
        std::function<void(const std::string&)> plant;
        std::string reason;
    } cases[] = {
        {"pipe", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }, "Not a regular file"},
        {"link to a pipe", [&](const std::string& at) {
             ::mkfifo(elsewhere.file("pipe").c_str(), 0600);
             std::filesystem::create_symlink(elsewhere.file("pipe"), at);
         }, "Not a regular file"},
        {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }, "Is a directory"},
        {"file beyond the size bound", [](const std::string& at) {
             const int fd = ::open(at.c_str(), O_CREAT | O_WRONLY, 0600);
             // Lengthens the empty file to one byte above the bound without writing any data, so
             // the case stays quick however large the bound is.
             EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxSettingsFile) + 1), 0);
             ::close(fd);
         }, "File too large"},
    };
    std::filesystem::create_directory(folder.file("Quorix"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all and not remove, because what a case plants may be a folder.
        std::filesystem::remove_all(Conf());
        std::filesystem::remove(elsewhere.file("pipe"));
        c.plant(Conf());
        const struct stat planted = StatOf(Conf());
        // Opening a pipe for reading can wait until somebody opens it for writing, so the store is
        // built in a child, where such a wait does not stop this process. The exit codes 1 to 3
        // stand for the read, the reason and the save.
        const ChildOutcome outcome = RunInChild([&] {
            SettingsFileStore store(Conf());
            if (store.Read("Quorix", "Quorix", "Options") != "") return 1;
            if (store.ReadError().message() != c.reason) return 2;
            StoreThree(store);
            // Withheld is an outcome apart from Failed: the store could not read what lies there
            // and therefore leaves it alone.
            return store.Sync().outcome == SaveOutcome::Withheld ? 0 : 3;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        // An unchanged inode shows that nothing was renamed over the object. For the link case it
        // is the inode of the link, since StatOf does not follow it.
        EXPECT_EQ(StatOf(Conf()).st_ino, planted.st_ino);
        EXPECT_EQ(StatOf(Conf()).st_mode, planted.st_mode);
    }
}

TEST_F(SettingsFileStoreTest, ALinkToADeviceIsNeverFollowedIntoIt) {
    // Fault guarded: a save through a link to /dev/zero replaced the device with a regular file.
    // Planted and saved as a plain user: root must never aim a save at a real device.
    std::filesystem::create_directory(folder.file("Quorix"));
    // The child makes the link and tries the save as another user, who needs to own both folders
    // to write in them.
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(folder.file("Quorix"));
    const ChildOutcome outcome = RunInChild([&] {
        if (::symlink("/dev/zero", Conf().c_str()) != 0) return 1;
        SettingsFileStore store(Conf());
        // The reason is there without a Read before it, so the store has looked at the file by the
        // time it is built.
        if (store.ReadError().message() != "Not a regular file") return 2;
        StoreThree(store);
        if (store.Sync().outcome != SaveOutcome::Withheld) return 3;
        struct stat device {};
        // Two things must hold together: stat, which follows links, still finds a character
        // device, and the settings path is still a link.
        return ::stat("/dev/zero", &device) == 0 && S_ISCHR(device.st_mode) && S_ISLNK(StatOf(Conf()).st_mode) ? 0 : 4;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
}

TEST_F(SettingsFileStoreTest, AStaleLockNeverHoldsUpTheSave) {
    // Fault guarded: a Quorix.conf.lock the player could not open (left by a run as root) froze
    // the save for ever; an empty one left by a killed game froze it for half a minute. One the
    // player cannot open may be held right now: it fails the save with its reason, at once.
    struct Case {
        const char* what;
        std::string bytes;
        mode_t mode;
        // Whether the save is expected to go through in spite of the lock file.
        bool saved;
    } cases[] = {
        {"left by root, not to be opened", "4242\nquorix\nhost\n", 0600, false},
        {"empty, from a killed game", "", 0644, true},
    };
    std::filesystem::create_directory(folder.file("Quorix"));
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(folder.file("Quorix"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a file saved in one round could satisfy the check on "Options=hy" in the
        // next.
        std::filesystem::remove(Conf());
        folder.Write("Quorix/Quorix.conf.lock", c.bytes);
        ::chmod(folder.file("Quorix/Quorix.conf.lock").c_str(), c.mode);
        // Run by an ordinary user, the first case gives false || false and is skipped, while the
        // second gives true through c.saved. Run as root, both are tried.
        const bool asPlainUser = testing::RunningAsRoot() || c.saved;
        if (!asPlainUser) continue;  // only another user leaves a lock this user cannot open
        const ChildOutcome outcome = RunInChild([&] {
            SettingsFileStore store(Conf());
            StoreThree(store);
            const SaveResult saved = store.Sync();
            if (c.saved) return saved.outcome == SaveOutcome::Saved ? 0 : 1;
            // Three details are checked: the outcome, the system's reason, and that the path named
            // is the lock's and not that of the settings file.
            return saved.outcome == SaveOutcome::Failed && saved.error == std::errc::permission_denied &&
                           saved.about == Conf() + ".lock"
                       ? 0
                       : 2;
        }, 20, true);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(folder.Read("Quorix/Quorix.conf").find("Options=hy\n") != std::string::npos, c.saved);
        // The lock file keeps its contents after a save that worked as well as after one that did
        // not.
        EXPECT_EQ(folder.Read("Quorix/Quorix.conf.lock"), c.bytes);
    }
}

TEST_F(SettingsFileStoreTest, AFailedSaveSaysWhy) {
    // A regular file takes the name the folder needs, so the folder cannot be created and nothing
    // can exist below that name.
    folder.Write("Quorix", "a file where the folder belongs");
    SettingsFileStore store(Conf());
    EXPECT_FALSE(store.ReadError());  // nothing to read is no fault
    StoreThree(store);
    const SaveResult saved = store.Sync();
    EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
    EXPECT_EQ(saved.error, std::errc::not_a_directory);
    // The path reported is the one in the way, the folder's, and not that of the settings file
    // below it.
    EXPECT_EQ(saved.about, folder.file("Quorix"));
    EXPECT_EQ(folder.Read("Quorix"), "a file where the folder belongs");
}

// Escaping must give a single line, since a raw line end would split the entry in two, and
// unescaping must return the same bytes.
TEST(IniValueTest, EscapedValuesReadBackByteForByte) {
    std::string everyByte;
    // Starts at 1; the zero byte has an entry of its own in the list below.
    for (int c = 1; c < 256; ++c) everyByte.push_back(static_cast<char>(c));
    // Some literals are in two pieces so that an escape ends where it should: "\01" would be one
    // byte of value 1, and "\x01f" would be the single byte 0x1F. The string with the zero byte is
    // given its length, because a plain C string would end at that byte.
    const std::string values[] = {"",    "hy",        "  padded  ", "a;b",     "a,b", "x=y",          "quote\"d",
                                  "\\",  "@at",       "@@",        "@String(x)",         "\t tab",  "line\nbreak", std::string("\0" "1", 2),
                                  "\x01" "f", "PuzzlePack\xE9.dat", everyByte};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string escaped = EscapeIniValue(value);
        EXPECT_EQ(escaped.find_first_of("\r\n"), std::string::npos) << escaped;
        EXPECT_EQ(UnescapeIniValue(escaped), value) << escaped;
    }
}

}  // namespace
}  // namespace quorix
