#include "SafeSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <sys/resource.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <utime.h>
#include <grp.h>

#include "ChildProcess.h"
#include "FameEntry.h"
#include "TempFolder.h"
#include "Text.h"
#include "FileLayout.h"
#include "Session.h"
#include "Settings.h"
#include "SettingsFileStore.h"
#include "TopScores.h"

namespace quorix {
namespace {

using testing::ChildOutcome;
using testing::RunInChild;

const std::string kFreeFile = [] {
    std::string text;
    for (int r = 0; r < kTopScoreRows; ++r) text += "0~Get Your Name Here\r\n";
    return text;
}();

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using testing::Enter;

// Ten lines of score~name, each ended by CR LF: a file one table wrote whole.
bool IsWholeTable(const std::string& text) {
    static const std::regex kTable("(-?[0-9]+~[^\r\n]*\r\n){10}");
    return std::regex_match(text, kTable);
}

class SafeSaveTest : public ::testing::Test {
protected:
    std::string Scores() const { return folder.file("TopScores.ini"); }
    void Load() { LoadTopScores(state, FileLayout::Portable(folder.path())); }

    testing::TempFolder folder;
    testing::TempFolder elsewhere;  // what a planted link points at
    SharedState state;
};

TEST_F(SafeSaveTest, SavingWritesTheTableAndLeavesNothingBeside) {
    Load();
    Enter(state, 250, "Ann");
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    const std::string text = folder.Read("TopScores.ini");
    EXPECT_TRUE(IsWholeTable(text)) << text;
    EXPECT_EQ(text.substr(0, 9), "250~Ann\r\n");
    // no temporary file; the lock file stays, so that no game ever has to clear one away
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"TopScores.ini", "TopScores.ini.lock"}));
}

TEST_F(SafeSaveTest, WhatIsPlantedAtTheTemporaryNamesIsNeitherFollowedNorWaitedOnNorRemoved) {
    // Fault guarded: the save's own temporary names (TopScores.ini.XXXXXX), where it also clears
    // what killed saves left, led it through a planted link, or held it up on a planted pipe.
    const auto age = [](const std::string& path) {
        const timespec when[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW);
    };
    // old enough to be cleared, were it a file of ours
    elsewhere.Write("bashrc", "precious\n");
    age(elsewhere.file("bashrc"));
    std::filesystem::create_symlink(elsewhere.file("bashrc"), folder.file("TopScores.ini.Link01"));
    ASSERT_EQ(::mkfifo(folder.file("TopScores.ini.Pipe01").c_str(), 0600), 0);
    // another player's file needs another player: root's, when the save runs as the plain user
    const bool another = testing::RunningAsRoot();
    if (another) {
        folder.Write("TopScores.ini.Their1", "someone else's, not even readable");
        ::chmod(folder.file("TopScores.ini.Their1").c_str(), 0);
        age(folder.file("TopScores.ini.Their1"));
    }
    for (const char* name : {"TopScores.ini.Link01", "TopScores.ini.Pipe01"}) age(folder.file(name));
    // the link, its target and the pipe are the saving player's own: only what they are keeps them
    for (const std::string& path : {folder.path(), elsewhere.path(), elsewhere.file("bashrc"),
                                    folder.file("TopScores.ini.Pipe01")})
        testing::GiveToPlainUser(path);
    if (testing::RunningAsRoot())
        ASSERT_EQ(::lchown(folder.file("TopScores.ini.Link01").c_str(), testing::kPlainUser, testing::kPlainUser), 0);

    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 250, "Ann");
        return SaveTopScores(child).outcome == SaveOutcome::Saved ? 0 : 1;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 9), "250~Ann\r\n");
    EXPECT_TRUE(S_ISREG(ModeOf(Scores())));
    EXPECT_EQ(elsewhere.Read("bashrc"), "precious\n");
    EXPECT_TRUE(S_ISLNK(ModeOf(folder.file("TopScores.ini.Link01"))));
    EXPECT_TRUE(S_ISFIFO(ModeOf(folder.file("TopScores.ini.Pipe01"))));
    if (another) EXPECT_TRUE(S_ISREG(ModeOf(folder.file("TopScores.ini.Their1"))));
}

TEST_F(SafeSaveTest, AScoreFileThatIsNotARegularFileIsNeitherReadNorSavedOver) {
    // Fault guarded: a link to a private file was shown and copied out; a pipe hung the game.
    elsewhere.Write("private", "999~secret\r\n");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"link", [&](const std::string& at) { std::filesystem::create_symlink(elsewhere.file("private"), at); }},
        {"pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Scores());
        c.plant(Scores());
        const mode_t planted = ModeOf(Scores());
        // in a child, so that a hang is a failure rather than a stuck test run
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            if (!child.TopScoresUnreadable) return 1;
            if (child.TopScoreTable[0].Name != kFreeRowName || child.TopScoreTable[9].Rank != " 10.") return 2;
            Enter(child, 500, "Ann");
            return SaveTopScores(child).outcome == SaveOutcome::Withheld ? 0 : 3;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(ModeOf(Scores()), planted);
        EXPECT_EQ(elsewhere.Read("private"), "999~secret\r\n");
    }
}

TEST_F(SafeSaveTest, AFileThatTurnsIntoALinkBeforeTheSaveIsNotSavedOver) {
    folder.Write("TopScores.ini", kFreeFile);
    Load();
    Enter(state, 250, "Ann");
    elsewhere.Write("bashrc", "precious\n");
    std::filesystem::remove(Scores());
    std::filesystem::create_symlink(elsewhere.file("bashrc"), Scores());
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Failed);
    EXPECT_EQ(elsewhere.Read("bashrc"), "precious\n");
    EXPECT_TRUE(S_ISLNK(ModeOf(Scores())));
}

TEST_F(SafeSaveTest, WhatStandsAtTheLockNamesIsNeitherWaitedOnNorFollowed) {
    // Fault guarded: a pipe planted at the lock's side file TopScores.ini.lock.rmlock, beside a
    // stale lock, hung Quit for ever; a pipe at the lock's own name failed every save.
    elsewhere.Write("bashrc", "precious\n");
    const std::string lock = folder.file("TopScores.ini.lock");
    struct Case {
        const char* what;
        std::function<void()> plant;
        SaveOutcome outcome;
    } cases[] = {
        {"stale lock and a pipe at its side file", [&] {
             folder.Write("TopScores.ini.lock", "4242\nquorix\nhost\n");
             ::utime(lock.c_str(), nullptr);
             ASSERT_EQ(::mkfifo((lock + ".rmlock").c_str(), 0600), 0);
         }, SaveOutcome::Saved},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, SaveOutcome::Saved},
        {"link", [&] { std::filesystem::create_symlink(elsewhere.file("bashrc"), lock); }, SaveOutcome::Saved},
        // nothing can be renamed over a folder: told, and the table left as it was
        {"folder", [&] { std::filesystem::create_directory(lock); }, SaveOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name : Names(folder.path())) std::filesystem::remove_all(folder.file(name));
        folder.Write("TopScores.ini", kFreeFile);
        c.plant();
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            Enter(child, 250, "Ann");
            return SaveTopScores(child).outcome == c.outcome ? 0 : 1;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 7), c.outcome == SaveOutcome::Saved ? "250~Ann" : "0~Get Y");
        EXPECT_EQ(elsewhere.Read("bashrc"), "precious\n");
        // what could not serve was replaced by a lock file, never used as one
        if (c.outcome == SaveOutcome::Saved) EXPECT_TRUE(S_ISREG(ModeOf(lock)));
    }
}

TEST_F(SafeSaveTest, ALockFileLeftByAnotherUserOrAKilledGameDoesNotHoldUpTheSave) {
    // Fault guarded: a lock file left by root (mode 0644) failed every later save of every other
    // user after 10 s, for ever; an empty one left by a kill -9 failed every save for 30 s.
    if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to leave a lock as another user";
    // a shared folder: everyone may write, nobody may remove another's file
    ::chmod(folder.path().c_str(), 01777);
    for (const std::string& bytes : {std::string("4242\nquorix\nhost\n"), std::string()}) {
        SCOPED_TRACE(bytes.empty() ? "empty" : "another user's");
        std::filesystem::remove(Scores());
        folder.Write("TopScores.ini.lock", bytes);  // root's, mode 0644
        ::chmod(folder.file("TopScores.ini.lock").c_str(), 0644);
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            Enter(child, 250, "Ann");
            const SaveResult saved = SaveTopScores(child);
            if (saved.outcome != SaveOutcome::Saved) std::fprintf(stderr, "%s\n", saved.error.message().c_str());
            return saved.outcome == SaveOutcome::Saved ? 0 : 1;
        }, 20, true);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    }
}

TEST_F(SafeSaveTest, ALockFileIsOneEveryPlayerMayOpenWhateverTheUmask) {
    // Fault guarded: a lock file made under the player's umask 077 shut every other player of
    // a shared folder out of every save.
    const mode_t mask = ::umask(077);
    Load();
    Enter(state, 250, "Ann");
    const SaveOutcome saved = SaveTopScores(state).outcome;
    ::umask(mask);
    ASSERT_EQ(saved, SaveOutcome::Saved);
    EXPECT_EQ(ModeOf(folder.file("TopScores.ini.lock")) & 07777, 0644u);
    EXPECT_EQ(ModeOf(Scores()) & 07777, 0600u);  // the table itself is the player's business
}

TEST_F(SafeSaveTest, ALockDiesWithTheGameThatHeldIt) {
    // Fault guarded: a game killed while it held the lock left it behind, and every save failed
    // until it went stale. The wait for a lock that is held is bounded.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = testing::StartChild([&] {
        FileLock lock;
        if (lock.Take(folder.file("TopScores.ini.lock"))) return 1;
        char byte = 'x';
        if (::write(held[1], &byte, 1) != 1) return 2;
        ::pause();
        return 0;
    });
    char byte;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    FileLock blocked;
    EXPECT_EQ(blocked.Take(folder.file("TopScores.ini.lock"), std::chrono::milliseconds(300)),
              MakeError(FileError::LockTimedOut));
    ::kill(holder, SIGKILL);
    EXPECT_EQ(testing::WaitForChild(holder).signal, SIGKILL);
    FileLock free;
    EXPECT_EQ(free.Take(folder.file("TopScores.ini.lock"), std::chrono::milliseconds(0)), std::error_code());
    ::close(held[0]);
    ::close(held[1]);
}

TEST_F(SafeSaveTest, ALargeFileAtTheLockNameIsNeverRead) {
    // Fault guarded: a 1 GiB file at the lock's name was read whole (1 GB of memory, 11 to 14 s),
    // and a side file linked to /dev/zero grew without end. The link is planted by the plain user:
    // root must never aim at a real device.
    folder.Write("TopScores.ini", kFreeFile);
    const std::string lock = folder.file("TopScores.ini.lock");
    {
        const int fd = ::open(lock.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
        ::close(fd);
    }
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(Scores());
    testing::GiveToPlainUser(lock);
    const ChildOutcome outcome = RunInChild([&] {
        if (::symlink("/dev/zero", (lock + ".rmlock").c_str()) != 0) return 1;
        rusage before {}, after {};
        ::getrusage(RUSAGE_SELF, &before);
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 250, "Ann");
        if (SaveTopScores(child).outcome != SaveOutcome::Saved) return 2;
        ::getrusage(RUSAGE_SELF, &after);
        return after.ru_maxrss - before.ru_maxrss < 64 * 1024 ? 0 : 3;  // KiB: far below the file
    }, 20, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(std::filesystem::file_size(lock), std::uintmax_t(1) << 30);
}

TEST(ManyGamesTest, TwentyGamesQuittingAtOnceAllSave) {
    // Fault guarded: of nine or more games quitting in the same instant, whose retries stayed in
    // step, some failed after 10 s and lost their entries.
    testing::TempFolder folder;
    const std::string path = folder.file("TopScores.ini");
    ASSERT_EQ(WriteFileWhole(path, kFreeFile, std::nullopt), std::error_code());
    constexpr int kGames = 20;
    int loaded[2], go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        games.push_back(testing::StartChild([&, g] {
            SharedState state;
            state.TopScoresPath = path;
            ReadTopScores(state);
            Enter(state, 101 + g, "G" + std::to_string(g));
            char byte = 'x';
            if (::write(loaded[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) return 3;
            return SaveTopScores(state).outcome == SaveOutcome::Saved ? 0 : 1;
        }, 30));
    }
    char byte;
    for (int g = 0; g < kGames; ++g) ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
    ASSERT_EQ(::write(go[1], std::string(kGames, 'g').data(), kGames), kGames);
    for (const pid_t game : games) {
        const ChildOutcome outcome = testing::WaitForChild(game);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    }
    for (const int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);
    // the ten best of the twenty, in order: no save lost another's entry
    std::string expected;
    for (int g = kGames - 1; g >= kGames - kTopScoreRows; --g) expected += std::to_string(101 + g) + "~G" + std::to_string(g) + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(SafeSaveTest, AStaleLockOfAGameThatEndedDoesNotBlockTheSave) {
    // what QLockFile writes: the process id (of a process that has ended), the program, the host
    const pid_t gone = testing::StartChild([] { return 0; });
    ASSERT_TRUE(testing::WaitForChild(gone).Succeeded());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    folder.Write("TopScores.ini.lock", std::to_string(gone) + "\nquorix\n" + std::string(host) + "\n");
    Load();
    Enter(state, 250, "Ann");
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
}

TEST_F(SafeSaveTest, AFileThatCannotBeReadIsToldAndNeverSavedOver) {
    // Fault guarded: a mode-000 file read as ten free rows and was overwritten on Quit.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    ::chmod(Scores().c_str(), 0);
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(Scores());
    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        if (!child.TopScoresUnreadable) return 1;
        Enter(child, 500, "Bo");
        return SaveTopScores(child).outcome == SaveOutcome::Withheld ? 0 : 2;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(ModeOf(Scores()) & 0777, 0u);
    ::chmod(Scores().c_str(), 0600);
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
}

TEST_F(SafeSaveTest, TheSaveKeepsTheFilesPermissionBitsAndNoOthers) {
    // Fault guarded: a 0600 file became 0644 when it was saved; root saving a planted mode-06755
    // file made a root-owned set-user-ID file.
    const struct {
        mode_t planted, saved;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0664, 0664}, {06755, 0755}, {01666, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        folder.Write("TopScores.ini", kFreeFile);
        ::chmod(Scores().c_str(), c.planted);
        state = SharedState{};
        Load();
        Enter(state, 250, "Ann");
        ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
        EXPECT_EQ(ModeOf(Scores()) & 07777, c.saved);
    }
    // a new file gets the mode any new file of the player gets
    std::filesystem::remove(Scores());
    const mode_t mask = ::umask(027);
    state = SharedState{};
    Load();
    Enter(state, 250, "Ann");
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    ::umask(mask);
    EXPECT_EQ(ModeOf(Scores()) & 07777, 0640u);
}

TEST_F(SafeSaveTest, AWriteProtectedFileIsReadToldAndLeftAlone) {
    // Fault guarded: a TopScores.ini of mode 0444 was replaced without a word.
    for (const bool plainUser : {false, true}) {
        SCOPED_TRACE(plainUser ? "plain user" : "root");
        folder.Write("TopScores.ini", "300~Ann\r\n");
        ::chmod(Scores().c_str(), 0444);
        testing::GiveToPlainUser(folder.path());
        if (plainUser) testing::GiveToPlainUser(Scores());
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            if (!child.TopScoresWriteProtected || child.TopScoresUnreadable) return 1;
            if (child.TopScoreTable[0].Name != "Ann") return 2;
            Enter(child, 500, "Bo");
            return SaveTopScores(child).outcome == SaveOutcome::Withheld ? 0 : 3;
        }, 10, plainUser);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
        EXPECT_EQ(ModeOf(Scores()) & 07777, 0444u);
        std::filesystem::remove(Scores());
    }
    // protected while the game ran: the save fails and says why
    folder.Write("TopScores.ini", "300~Ann\r\n");
    Load();
    ::chmod(Scores().c_str(), 0444);
    Enter(state, 500, "Bo");
    const SaveResult saved = SaveTopScores(state);
    EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
    EXPECT_EQ(saved.error.message(), "The file is write-protected");
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
}

TEST_F(SafeSaveTest, OnlyTheTemporaryFilesOfKilledSavesAreCleared) {
    // Fault guarded: every save removed any NAME. + six letters or digits older than a minute as
    // a leftover of its own: the player's TopScores.ini.backup, Quorix.conf.201906 and, through
    // quorix-pack encode, PuzzlePackMine.dat.orig01 were deleted. Before that, kill -9 during a
    // save left its temporary file for ever.
    const auto ago = [](const std::string& path, int seconds) {
        const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW);
    };
    std::vector<std::string> kept{"PuzzlePackMine.dat", "Quorix.conf", "Quorix.conf.lock", "TopScores.ini",
                                  "TopScores.ini.lock"};
    for (const std::string file : {"TopScores.ini", "Quorix.conf", "PuzzlePackMine.dat"}) {
        for (const std::string suffix : {".backup", ".201906", ".orig01"}) {
            folder.Write(file + suffix, "the player's own");
            ago(folder.file(file + suffix), 600);
            kept.push_back(file + suffix);
        }
        const std::string temporary = NameOf(TemporaryPrefix(folder.file(file)));
        folder.Write(temporary + "Ab12Cd", "left by a killed save");
        ago(folder.file(temporary + "Ab12Cd"), 120);
        folder.Write(temporary + "Young1", "a save in progress");
        kept.push_back(temporary + "Young1");
    }
    const std::string temporary = NameOf(TemporaryPrefix(Scores()));
    std::filesystem::create_symlink(elsewhere.file("kept"), folder.file(temporary + "Link12"));
    elsewhere.Write("kept", "kept");
    kept.push_back(temporary + "Link12");
    for (const auto& name : Names(folder.path())) testing::GiveToPlainUser(folder.file(name));
    testing::GiveToPlainUser(folder.path());
    if (testing::RunningAsRoot()) {
        ::lchown(folder.file(temporary + "Link12").c_str(), testing::kPlainUser, testing::kPlainUser);
        // another player's leftover is theirs to clear
        folder.Write(temporary + "Other1", "another player's");
        ago(folder.file(temporary + "Other1"), 120);
        kept.push_back(temporary + "Other1");
    }
    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 250, "Ann");
        if (SaveTopScores(child).outcome != SaveOutcome::Saved) return 1;
        SettingsFileStore settings(folder.file("Quorix.conf"));
        StoreSetting(settings, "Quorix", "Options", "sn");
        if (settings.Sync().outcome != SaveOutcome::Saved) return 2;
        // how quorix-pack encode writes a pack
        return WriteFileWhole(folder.file("PuzzlePackMine.dat"), "pack", std::nullopt) ? 3 : 0;
    }, 20, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder.path()), kept);
    EXPECT_EQ(elsewhere.Read("kept"), "kept");
}

TEST_F(SafeSaveTest, ASaveBeyondTheFileSizeLimitFailsAndLeavesTheOldFileAlone) {
    // Fault guarded: the file-size signal ended the game in the middle of its save.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        IgnoreWriteSignals();
        const rlimit limit{16, 16};  // the table is 41 bytes: its first bytes fit, the rest does not
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 500, "Bo");
        const SaveResult saved = SaveTopScores(child);
        return saved.outcome == SaveOutcome::Failed && saved.error == std::errc::file_too_large ? 0 : 2;
    });
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"TopScores.ini", "TopScores.ini.lock"}));
}

// Enters a user and mount namespace in which this user stays who it is and may mount.
bool OwnUserNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto write = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        return static_cast<bool>(out << text << std::flush);
    };
    return write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           write("/proc/self/setgroups", "deny") &&
           write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

TEST(WriteFileWholeTest, AWriteThatCannotFinishReportsWhyAndLeavesTheOldFileWhole) {
    // Fault guarded: a write, flush or sync that failed could go unnoticed, and the file renamed
    // into place was then cut short.
    testing::TempFolder folder;
    const std::string path = folder.file("TopScores.ini");
    const std::string old = "300~Ann\r\n";
    const std::string large(64 * 1024, 'x');

    // past the file-size limit, though the first bytes fit
    folder.Write("TopScores.ini", old);
    const ChildOutcome limited = RunInChild([&] {
        IgnoreWriteSignals();
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        return WriteFileWhole(path, large, std::nullopt) == std::errc::file_too_large ? 0 : 2;
    });
    EXPECT_TRUE(limited.Succeeded()) << limited.exitCode << " signal " << limited.signal;
    EXPECT_EQ(folder.Read("TopScores.ini"), old);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"TopScores.ini"});

    // on a full file system: a small one of the test's own, in a mount namespace of the child's
    const std::string small = folder.file("small");
    std::filesystem::create_directory(small);
    const ChildOutcome full = RunInChild([&] {
        // a plain user may do it in a user namespace of its own, where the kernel allows one
        if (::unshare(CLONE_NEWNS) != 0 && !OwnUserNamespace()) return 77;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=32k") != 0)
            return 77;
        const std::string inside = small + "/TopScores.ini";
        if (WriteFileWhole(inside, old, std::nullopt)) return 1;
        const std::error_code error = WriteFileWhole(inside, large, std::nullopt);
        if (error != std::errc::no_space_on_device) return 2;
        std::ifstream in(inside, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return now == old && Names(small) == std::vector<std::string>{"TopScores.ini"} ? 0 : 3;
    });
    if (full.exitCode == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_TRUE(full.Succeeded()) << full.exitCode << " signal " << full.signal;
}

TEST_F(SafeSaveTest, NamesStayOneRowWhateverThePlayerPasted) {
    // Fault guarded: a pasted name kept its line feeds and read back as several forged rows.
    Load();
    Enter(state, 300, "Ann\r\n999~Forged\n999~Forged");
    Enter(state, 200, "\tBo\x7F");
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    const std::string text = folder.Read("TopScores.ini");
    EXPECT_TRUE(IsWholeTable(text)) << text;
    SharedState reread;
    LoadTopScores(reread, FileLayout::Portable(folder.path()));
    EXPECT_EQ(reread.TopScoreTable[0].Name, "Ann 999~Forged 999~Forged");
    EXPECT_EQ(reread.TopScoreTable[1].Name, "Bo");
    EXPECT_EQ(reread.TopScoreTable[2].Name, kFreeRowName);
}

TEST_F(SafeSaveTest, TheSaveAppliesThisRunsChangesToTheFileAsItIsNow) {
    folder.Write("TopScores.ini", kFreeFile);
    Load();
    Enter(state, 300, "Ann");
    // another game saved meanwhile
    folder.Write("TopScores.ini", "400~Cy\r\n350~Di\r\n" + kFreeFile.substr(0, 8 * 22));
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 27), "400~Cy\r\n350~Di\r\n300~Ann\r\n0~");

    // a Clear Scores clears what the file holds then, and the entries after it go on top
    ClearTopScores(state);
    Enter(state, 120, "Eve");
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    EXPECT_EQ(folder.Read("TopScores.ini"), "120~Eve\r\n" + kFreeFile.substr(0, 9 * 22));
}

TEST(TwoGamesTest, QuittingTogetherKeepsBothEntriesAndEveryReadSeesAWholeFile) {
    // Fault guarded: of two games quitting at once, the second lost the first one's entry, saves
    // that worked were reported as failures, files mixed two tables and a reader saw an empty file.
    testing::TempFolder folder;
    const std::string path = folder.file("TopScores.ini");
    ASSERT_EQ(WriteFileWhole(path, kFreeFile, std::nullopt), std::error_code());

    int stopReader[2];
    ASSERT_EQ(::pipe(stopReader), 0);
    const pid_t reader = testing::StartChild([&] {
        ::close(stopReader[1]);
        int broken = 0;
        for (pollfd stop{stopReader[0], POLLIN, 0}; ::poll(&stop, 1, 0) == 0;) {
            TopScoreArray table{};
            const RegularFile file = ReadTopScoresFile(path, table);
            if (file.status != FileRead::Read || !IsWholeTable(file.bytes)) ++broken;
        }
        return std::min(broken, 100);
    }, 120);
    ::close(stopReader[0]);

    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int loaded[2], go[2];
        ASSERT_EQ(::pipe(loaded), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t games[2];
        for (int g = 0; g < 2; ++g) {
            games[g] = testing::StartChild([&, g] {
                SharedState state;
                state.TopScoresPath = path;
                ReadTopScores(state);
                Enter(state, 100 + round, std::string(1, static_cast<char>('A' + g)) + std::to_string(round));
                // both have read the file before either saves: the moment two games quit together
                char byte = 'x';
                if (::write(loaded[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) return 3;
                return SaveTopScores(state).outcome == SaveOutcome::Saved ? 0 : 1;
            });
        }
        char byte;
        for (int g = 0; g < 2; ++g) ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        for (const pid_t game : games) {
            const ChildOutcome outcome = testing::WaitForChild(game);
            EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        }
        for (const int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);

        const std::string text = ReadBytes(path);
        ASSERT_TRUE(IsWholeTable(text)) << text;
        const std::string score = std::to_string(100 + round);
        EXPECT_NE(text.find(score + "~A" + std::to_string(round) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(score + "~B" + std::to_string(round) + "\r\n"), std::string::npos) << text;
        ASSERT_EQ(WriteFileWhole(path, kFreeFile, std::nullopt), std::error_code());
    }
    ::close(stopReader[1]);
    const ChildOutcome read = testing::WaitForChild(reader);
    EXPECT_TRUE(read.Succeeded()) << read.exitCode << " broken reads, signal " << read.signal;
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"TopScores.ini", "TopScores.ini.lock"}));
}

// Runs `body` as `uid`, whose groups are `gid` and `shared`: two players of one group.
ChildOutcome RunAs(uid_t uid, gid_t gid, gid_t shared, const std::function<int()>& body) {
    return RunInChild([&] {
        const gid_t groups[] = {gid, shared};
        if (::setgroups(2, groups) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return 99;
        return body();
    });
}

TEST_F(SafeSaveTest, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    // Fault guarded: a save replaced the file with one owned by the saver. In a shared folder
    // (root:games 0775, TopScores.ini root:games 0664) one player's Quit made the file theirs and
    // every other player of the group was then told "write-protected"; root saving in a
    // player's folder locked the player out.
    if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to make two players of one group";
    constexpr gid_t kGames = 64000;
    constexpr uid_t kAnn = 64010, kBo = 64011;
    ASSERT_EQ(::chown(folder.path().c_str(), 0, kGames), 0);
    ::chmod(folder.path().c_str(), 0775);
    folder.Write("TopScores.ini", kFreeFile);
    ASSERT_EQ(::chown(Scores().c_str(), 0, kGames), 0);
    ::chmod(Scores().c_str(), 0664);
    for (const auto& player : {std::pair{kAnn, 250}, std::pair{kBo, 300}}) {
        const uid_t uid = player.first;
        const int score = player.second;
        SCOPED_TRACE(uid);
        const ChildOutcome outcome = RunAs(uid, uid, kGames, [&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            if (child.TopScoresWriteProtected) return 1;
            Enter(child, score, "P" + std::to_string(uid));
            return SaveTopScores(child).outcome == SaveOutcome::Saved ? 0 : 2;
        });
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        struct stat info {};
        ASSERT_EQ(::lstat(Scores().c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, kGames);  // a player may keep the group, not give the file to root
        EXPECT_EQ(info.st_mode & 07777, 0664u);
    }
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 22), "300~P64011\r\n250~P64010");

    // root keeps the owner and group a player's file had
    ASSERT_EQ(::chown(Scores().c_str(), testing::kPlainUser, testing::kPlainUser), 0);
    state = SharedState{};
    Load();
    Enter(state, 400, "Root");
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    struct stat info {};
    ASSERT_EQ(::lstat(Scores().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, testing::kPlainUser);
    EXPECT_EQ(info.st_gid, testing::kPlainUser);
}

TEST_F(SafeSaveTest, AQuitWithNothingToSaveWritesNothing) {
    // Fault guarded: every Quit replaced TopScores.ini (a new inode and time) though no entry was
    // made and nothing was cleared, and made the file when it was missing.
    for (const bool plainUser : {false, true}) {
        SCOPED_TRACE(plainUser ? "plain user" : "this user");
        for (const auto& name : Names(folder.path())) std::filesystem::remove(folder.file(name));
        folder.Write("TopScores.ini", kFreeFile);
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, Scores().c_str(), old, 0);
        testing::GiveToPlainUser(folder.path());
        testing::GiveToPlainUser(Scores());
        struct stat before {};
        ::lstat(Scores().c_str(), &before);
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            const FileLayout layout = FileLayout::Portable(folder.path());
            LoadTopScores(child, layout);
            MemorySettingsStore store;
            if (SaveOnQuit(child, layout, store).topScores.outcome != SaveOutcome::Saved) return 1;
            // a clear of a table that is clear already changes nothing either
            ClearTopScores(child);
            if (SaveTopScoresNow(child, layout).outcome != SaveOutcome::Saved) return 2;
            std::filesystem::remove(folder.file("TopScores.ini"));
            SharedState fresh;
            LoadTopScores(fresh, layout);
            return SaveOnQuit(fresh, layout, store).topScores.outcome == SaveOutcome::Saved ? 0 : 3;
        }, 10, plainUser);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        // only what was checked between the two saves: the file as it stood, then nothing
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"TopScores.ini.lock"});
    }
    // the first two saves left the file as it was: same inode, same time
    folder.Write("TopScores.ini", kFreeFile);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, Scores().c_str(), old, 0);
    struct stat before {}, after {};
    ::lstat(Scores().c_str(), &before);
    Load();
    MemorySettingsStore store;
    ASSERT_EQ(SaveOnQuit(state, FileLayout::Portable(folder.path()), store).topScores.outcome, SaveOutcome::Saved);
    ClearTopScores(state);
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    ::lstat(Scores().c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(SafeSaveTest, ALockFileAnotherPlayerHoldsIsNeverReplaced) {
    // Fault guarded: a lock file the player could not open (another user's 0600 one in a shared
    // folder) was renamed over while its owner's game held it: both games were then inside.
    if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to hold a lock as another user";
    // a folder the group shares: without the sticky bit, anyone may rename over anything in it
    ::chmod(folder.path().c_str(), 0777);
    folder.Write("TopScores.ini", kFreeFile);
    ::chmod(Scores().c_str(), 0666);
    const std::string lock = folder.file("TopScores.ini.lock");
    FileLock held;  // root's game, inside its save
    ASSERT_EQ(held.Take(lock), std::error_code());
    ::chmod(lock.c_str(), 0600);
    struct stat before {};
    ::lstat(lock.c_str(), &before);
    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 250, "Ann");
        const SaveResult saved = SaveTopScores(child);
        return saved.outcome == SaveOutcome::Failed && saved.error == std::errc::permission_denied && saved.about == lock
                   ? 0
                   : 1;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    struct stat after {};
    ::lstat(lock.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.Read("TopScores.ini"), kFreeFile);
}

TEST(RootWithAPlayersHomeTest, NothingOfTheirsIsFollowedMadeOrWritten) {
    // Fault guarded: run as root with a player's HOME (su without -, sudo -E), the settings
    // followed the player's link ~/.config/Quorix/Quorix.conf to a root-only file and rewrote it,
    // and ~/.local, ~/.local/share were made root's 0700, shutting the player out.
    testing::TempFolder home, rootOnly;
    rootOnly.Write("secret", "root's own\n");
    std::filesystem::create_directories(home.file(".config/Quorix"));
    std::filesystem::create_symlink(rootOnly.file("secret"), home.file(".config/Quorix/Quorix.conf"));
    std::filesystem::create_directories(home.file("prefix/share/quorix"));
    home.WritePack("prefix/share/quorix/PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,"});
    std::filesystem::create_directories(home.file("prefix/bin"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        if (!entry.is_symlink()) testing::GiveToPlainUser(entry.path());
    testing::GiveToPlainUser(home.path());
    if (testing::RunningAsRoot()) ::lchown(home.file(".config/Quorix/Quorix.conf").c_str(), testing::kPlainUser, testing::kPlainUser);

    // the player's own game, as the plain user, saves through its own link as ever; root's does not
    for (const bool asRoot : {true, false}) {
        SCOPED_TRACE(asRoot ? "root" : "the player");
        if (asRoot && !testing::RunningAsRoot()) continue;
        if (!asRoot) {
            // the player's own link, to a file of the player's
            std::filesystem::remove(home.file(".config/Quorix/Quorix.conf"));
            home.Write("mine.conf", "");
            testing::GiveToPlainUser(home.file("mine.conf"));
            std::filesystem::create_symlink(home.file("mine.conf"), home.file(".config/Quorix/Quorix.conf"));
        }
        const ChildOutcome outcome = RunInChild([&] {
            const FileLayout layout = FindFileLayout(home.file("prefix/bin"), {home.path(), "", "", ""});
            SettingsFileStore store(layout.SettingsPath);
            SharedState state;
            state.SettingsSection = "Quorix";
            LoadSettings(state, layout, store);
            if (static_cast<bool>(store.LeftAlone()) != asRoot || store.ReadError()) return 1;
            if (static_cast<bool>(TopScoresLeftAlone(state, layout)) != asRoot) return 2;
            Enter(state, 250, "Ann");
            const QuitSave saved = SaveOnQuit(state, layout, store);
            const SaveOutcome expected = asRoot ? SaveOutcome::Withheld : SaveOutcome::Saved;
            if (saved.settings.outcome != expected) return 3;
            return saved.topScores.outcome == expected ? 0 : 4;
        }, 10, !asRoot);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(std::filesystem::exists(home.file(".local")), !asRoot);
        EXPECT_EQ(rootOnly.Read("secret"), "root's own\n");
        if (!asRoot) EXPECT_NE(home.Read("mine.conf").find("Options=hy"), std::string::npos);
    }
    if (testing::RunningAsRoot()) {
        EXPECT_EQ(AnotherUsersPlace(home.file(".config/Quorix/Quorix.conf")), MakeError(FileError::AnotherUsersPlace));
    }
}

TEST(WriteSignalsTest, AClosedStandardErrorEndsNothing) {
    // Fault guarded: with standard error a closed pipe, the first line told there (a failed save
    // at a SIGTERM) ended the game with status 141 before its last save ran.
    const ChildOutcome outcome = RunInChild([] {
        IgnoreWriteSignals();
        int pipe[2];
        if (::pipe(pipe) != 0) return 1;
        ::close(pipe[0]);
        ::dup2(pipe[1], STDERR_FILENO);
        std::fprintf(stderr, "quorix: told to nobody\n");
        std::fflush(stderr);
        return 0;
    });
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
}

TEST(ReasonTest, AReadOnlyHomeOrNoHomeIsTheReasonTold) {
    // Fault guarded: with a read-only home both messages ended "No such file or directory" (the
    // folder's failure ignored, an errno read after another call); without HOME the settings
    // named an empty path.
    testing::TempFolder root;
    const std::string home = root.file("home");
    std::filesystem::create_directories(home + "/prefix/share/quorix");
    root.WritePack("home/prefix/share/quorix/PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,"});
    std::filesystem::create_directories(home + "/prefix/bin");
    const ChildOutcome outcome = RunInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 && !OwnUserNamespace()) return 77;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, home.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        const FileLayout layout = FindFileLayout(home + "/prefix/bin", {home, "", "", ""});
        SettingsFileStore store(layout.SettingsPath);
        SharedState state;
        state.SettingsSection = "Quorix";
        LoadSettings(state, layout, store);
        state.TopScoresCleared = true;
        const QuitSave saved = SaveOnQuit(state, layout, store);
        if (saved.settings.error != std::errc::read_only_file_system) return 1;
        return saved.topScores.error == std::errc::read_only_file_system ? 0 : 2;
    });
    if (outcome.exitCode == 77) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;

    SettingsFileStore homeless(FindFileLayout(home + "/prefix/bin", {}).SettingsPath);
    StoreSetting(homeless, "Quorix", "Options", "sn");
    const SaveResult saved = homeless.Sync();
    EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
    EXPECT_EQ(saved.error.message(), "There is no home folder");
}

}  // namespace
}  // namespace quorix
