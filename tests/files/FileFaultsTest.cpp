// Each system call a save makes, made to fail through the seam under them: the failure is told
// with its reason, and nothing of the old file is lost, nor anything left beside it.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <atomic>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "ChildProcess.h"
#include "FameEntry.h"
#include "FileCalls.h"
#include "SafeSave.h"
#include "Session.h"
#include "Settings.h"
#include "SettingsFileStore.h"
#include "TempFolder.h"
#include "TopScores.h"

namespace quorix {
namespace {

enum class Call { Write, Fsync, Close, Rename, Flock, Fchown };

// Fails the chosen call with `error`, every time, and counts the calls made.
class FailingCalls : public FileCalls {
public:
    FailingCalls(Call call, int error) : call_(call), error_(error) {}
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        return Fails(Call::Write) ? -1 : FileCalls::Write(fd, bytes, size);
    }
    int Fsync(int fd) override { return Fails(Call::Fsync) ? -1 : FileCalls::Fsync(fd); }
    int Close(int fd) override {
        // the descriptor goes whatever close answers
        if (Fails(Call::Close)) return FileCalls::Close(fd), errno = error_, -1;
        return FileCalls::Close(fd);
    }
    int Rename(const char* from, const char* to) override { return Fails(Call::Rename) ? -1 : FileCalls::Rename(from, to); }
    int Flock(int fd, int operation) override { return Fails(Call::Flock) ? -1 : FileCalls::Flock(fd, operation); }
    int Fchown(int fd, uid_t owner, gid_t group) override {
        ++fchowns;
        return Fails(Call::Fchown) ? -1 : FileCalls::Fchown(fd, owner, group);
    }
    int fchowns = 0;

private:
    bool Fails(Call call) {
        if (call != call_) return false;
        errno = error_;
        return true;
    }
    Call call_;
    int error_;
};

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileFaultsTest, EachFailingCallOfASaveIsToldAndLosesNothing) {
    const struct {
        const char* what;
        Call call;
        int error;
    } cases[] = {
        {"write", Call::Write, ENOSPC},   {"fsync", Call::Fsync, EIO},   {"close", Call::Close, EIO},
        {"rename", Call::Rename, EXDEV}, {"flock", Call::Flock, ENOLCK}, {"fchown", Call::Fchown, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        const std::string scores = "300~Ann\r\n";
        folder.Write("TopScores.ini", scores);
        folder.Write("Quorix.conf", "[Quorix]\r\nOptions=hy\r\n");
        // a file of another owner, so that the save sets the owner back
        const bool otherOwner = testing::RunningAsRoot();
        // (the settings are the player's own: root leaves another user's alone)
        if (otherOwner) testing::GiveToPlainUser(folder.file("TopScores.ini"));
        if (c.call == Call::Fchown && !otherOwner) continue;
        FailingCalls failing(c.call, c.error);
        ScopedFileCalls seam(failing);

        SharedState state;
        LoadTopScores(state, FileLayout::Portable(folder.path()));
        testing::Enter(state, 500, "Bo");
        const SaveResult saved = SaveTopScores(state);
        EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
        EXPECT_EQ(saved.error, std::error_code(c.error, std::generic_category()));
        EXPECT_EQ(saved.about.empty(), c.call != Call::Flock);  // a lock's failure names the lock

        if (c.call != Call::Fchown) {
            SettingsFileStore store(folder.file("Quorix.conf"));
            StoreSetting(store, "Quorix", "Options", "sn");
            const SaveResult settings = store.Sync();
            EXPECT_EQ(settings.outcome, SaveOutcome::Failed);
            EXPECT_EQ(settings.error, std::error_code(c.error, std::generic_category()));
        }

        EXPECT_EQ(folder.Read("TopScores.ini"), scores);
        EXPECT_EQ(folder.Read("Quorix.conf"), "[Quorix]\r\nOptions=hy\r\n");
        std::vector<std::string> left{"Quorix.conf", "Quorix.conf.lock", "TopScores.ini", "TopScores.ini.lock"};
        if (c.call == Call::Fchown) left.erase(left.begin() + 1);
        EXPECT_EQ(Names(folder.path()), left);
    }
}

TEST(FileFaultsTest, APlayerWhoMayNotGiveTheFileAwayKeepsItsGroupAndSaves) {
    // Root gives a file back to its owner; a player of a shared group may only keep the group.
    if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs a file of another owner";
    testing::TempFolder folder;
    folder.Write("TopScores.ini", "300~Ann\r\n");
    testing::GiveToPlainUser(folder.file("TopScores.ini"));
    FailingCalls failing(Call::Fchown, EPERM);
    ScopedFileCalls seam(failing);
    SharedState state;
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    testing::Enter(state, 500, "Bo");
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    EXPECT_EQ(failing.fchowns, 2);  // the owner and group, then the group alone
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 8), "500~Bo\r\n");
}

TEST(FileFaultsTest, NoNewFileModeChangesTheProcessUmask) {
    // Fault guarded: the mode of a new file was found by setting the umask to 0 and back, which
    // another thread making a file in between would get.
    testing::TempFolder folder;
    const mode_t mask = ::umask(027);
    std::atomic<bool> stop{false}, sawZero{false};
    std::thread watcher([&] {
        while (!stop) {
            std::string line;
            std::ifstream status("/proc/self/status");
            while (std::getline(status, line))
                if (line.starts_with("Umask:") && std::strtoul(line.c_str() + 6, nullptr, 8) == 0) sawZero = true;
        }
    });
    for (int i = 0; i < 200; ++i) ASSERT_EQ(WriteFileWhole(folder.file("f"), "x", std::nullopt), std::error_code());
    stop = true;
    watcher.join();
    ::umask(mask);
    EXPECT_FALSE(sawZero);
    struct stat info {};
    ::stat(folder.file("f").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Puts a pipe back at the lock's name after every rename: someone who keeps planting.
class PlantingCalls : public FileCalls {
public:
    int Rename(const char* from, const char* to) override {
        const int result = FileCalls::Rename(from, to);
        ::unlink(to);
        ::mkfifo(to, 0600);
        ++renames;
        return result;
    }
    int renames = 0;
};

// Replaces the lock file by another just before the lock is taken: a game that cleared it away.
class SwappingCalls : public FileCalls {
public:
    explicit SwappingCalls(std::string lock) : lock_(std::move(lock)) {}
    int Flock(int fd, int operation) override {
        if (swaps++ == 0) {
            const std::string other = lock_ + ".other";
            std::ofstream(other) << "";
            ::rename(other.c_str(), lock_.c_str());
        }
        return FileCalls::Flock(fd, operation);
    }
    int swaps = 0;

private:
    std::string lock_;
};

TEST(LockFaultsTest, APlanterIsNotFoughtForEverAndALockReplacedMeanwhileIsNotHeld) {
    testing::TempFolder folder;
    const std::string lock = folder.file("TopScores.ini.lock");
    // Fault guarded: replacing what stands at the lock's name had no bound.
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    const testing::ChildOutcome planted = testing::RunInChild([&] {
        PlantingCalls planting;
        ScopedFileCalls seam(planting);
        FileLock taken;
        return taken.Take(lock) == MakeError(FileError::NotRegularFile) && planting.renames == 1 ? 0 : 1;
    }, 10);
    EXPECT_TRUE(planted.Succeeded()) << planted.exitCode << " signal " << planted.signal;

    // Fault guarded: a lock taken on a file that had just been replaced at the name was no lock
    // at all: another game took the new file's, and both were inside.
    std::filesystem::remove(lock);
    SwappingCalls swapping(lock);
    FileLock held;
    {
        ScopedFileCalls seam(swapping);
        ASSERT_EQ(held.Take(lock), std::error_code());
    }
    EXPECT_GE(swapping.swaps, 2);
    const testing::ChildOutcome other = testing::RunInChild([&] {
        FileLock second;
        return second.Take(lock, std::chrono::milliseconds(50)) == MakeError(FileError::LockTimedOut) ? 0 : 1;
    }, 10);
    EXPECT_TRUE(other.Succeeded()) << other.exitCode << " signal " << other.signal;
}

// Another game's save lands the moment after this one's.
class OvertakingCalls : public FileCalls {
public:
    int Rename(const char* from, const char* to) override {
        const int result = FileCalls::Rename(from, to);
        std::ofstream(to, std::ios::binary | std::ios::trunc) << "999~Later\r\n";
        return result;
    }
};

TEST(SaveAtOnceFaultsTest, TheTableShownIsTheOneSavedWithoutReadingTheFileAgain) {
    // Fault guarded: a save made the moment an entry was made read the file twice, once to
    // apply the entry and once more to show the table: a large Hall of Fame cost twice the time.
    testing::TempFolder folder;
    folder.Write("TopScores.ini", "300~Bea\r\n");
    const FileLayout layout = FileLayout::Portable(folder.path());
    SharedState state;
    LoadTopScores(state, layout);
    testing::Enter(state, 250, "  Ann\t");
    OvertakingCalls overtaking;
    ScopedFileCalls seam(overtaking);
    ASSERT_EQ(SaveTopScoresNow(state, layout).outcome, SaveOutcome::Saved);
    EXPECT_EQ(state.TopScoreTable[0].Name, "Bea");  // not the later game's, read after
    EXPECT_EQ(state.TopScoreTable[1].Name, "Ann");  // as the file keeps it
}

// Holds the two locks of a Quit in a process of its own until it is ended.
pid_t HoldLocks(const std::vector<std::string>& locks) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t holder = testing::StartChild([&] {
        std::vector<std::unique_ptr<FileLock>> held;
        for (const std::string& lock : locks) {
            held.push_back(std::make_unique<FileLock>());
            if (held.back()->Take(lock)) return 1;
        }
        char byte = 'x';
        if (::write(ready[1], &byte, 1) != 1) return 2;
        ::pause();
        return 0;
    }, 60);
    char byte;
    if (::read(ready[0], &byte, 1) != 1) return -1;
    ::close(ready[0]);
    ::close(ready[1]);
    return holder;
}

TEST(HeldLocksTest, AQuitWaitsAboutTwoSecondsForBothFilesAndASignalEndsTheWaitAtOnce) {
    // Fault guarded: with TopScores.ini.lock and Quorix.conf.lock held by another process, Quit
    // froze the window 10 s per lock; a SIGTERM meanwhile waited as long.
    testing::TempFolder folder;
    const FileLayout layout = FileLayout::Portable(folder.path());
    const std::string conf = folder.file("Quorix.conf");
    const pid_t holder = HoldLocks({folder.file("TopScores.ini.lock"), conf + ".lock"});
    ASSERT_GT(holder, 0);
    SharedState state;
    LoadTopScores(state, layout);
    testing::Enter(state, 250, "Ann");
    SettingsFileStore store(conf);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    QuitSave saved = SaveOnQuit(state, layout, store);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(saved.settings.error, MakeError(FileError::LockTimedOut));
    EXPECT_EQ(saved.topScores.error, MakeError(FileError::LockTimedOut));
    EXPECT_LT(waited, std::chrono::milliseconds(3500));  // one budget for both, not one each

    EndLockWaits();  // what the signal handler does
    const auto again = Clock::now();
    saved = SaveOnQuit(state, layout, store);
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(500));
    ResumeLockWaits();
    EXPECT_EQ(saved.settings.error, MakeError(FileError::WaitEnded));
    EXPECT_EQ(saved.topScores.error, MakeError(FileError::WaitEnded));
    ::kill(holder, SIGKILL);
    testing::WaitForChild(holder);
    EXPECT_FALSE(std::filesystem::exists(conf));
    EXPECT_FALSE(std::filesystem::exists(folder.file("TopScores.ini")));
}

TEST(HeldLocksTest, ASettingSavedAsItChangesWaitsOnlyBrieflyAndIsKeptForTheNextSave) {
    // Fault guarded: the save made at each change of puzzle waited the Quit's whole budget for a
    // held settings lock, so every move froze the window.
    testing::TempFolder folder;
    const std::string conf = folder.file("Quorix.conf");
    const pid_t holder = HoldLocks({conf + ".lock"});
    ASSERT_GT(holder, 0);
    SharedState state;
    state.SettingsSection = "Quorix";
    state.CurrentPuzzle = 7;
    SettingsFileStore store(conf);
    const auto start = std::chrono::steady_clock::now();
    const SaveResult saved = SaveSettingsNow(state, store);
    EXPECT_LT(std::chrono::steady_clock::now() - start, FileLock::kWait / 2);
    EXPECT_EQ(saved.error, MakeError(FileError::LockTimedOut));
    ::kill(holder, SIGKILL);
    testing::WaitForChild(holder);
    // what the held lock kept out reaches the file with the next save
    EXPECT_EQ(store.Sync().outcome, SaveOutcome::Saved);
    SettingsFileStore reread(conf);
    EXPECT_EQ(reread.Read(kAppName, kSettingsSection, kKeyLastPuzzle), "7");
}

TEST(TwoGamesTest, SettingsSavedTogetherKeepEachOthersValuesAndEveryReadSeesAWholeFile) {
    // Fault guarded: without the settings lock, two games saving at once lost one's values.
    testing::TempFolder folder;
    const std::string conf = folder.file("Quorix.conf");
    constexpr int kRounds = 100;
    std::vector<pid_t> games;
    for (const std::string key : {"One", "Two"}) {
        games.push_back(testing::StartChild([&, key] {
            for (int round = 0; round < kRounds; ++round) {
                SettingsFileStore store(conf);
                StoreSetting(store, "Quorix", key, static_cast<long long>(round));
                if (store.Sync().outcome != SaveOutcome::Saved) return 1;
            }
            return 0;
        }, 60));
    }
    for (const pid_t game : games) EXPECT_TRUE(testing::WaitForChild(game).Succeeded());
    SettingsFileStore store(conf);
    EXPECT_EQ(store.Read("Quorix", "Quorix", "One"), std::to_string(kRounds - 1));
    EXPECT_EQ(store.Read("Quorix", "Quorix", "Two"), std::to_string(kRounds - 1));
    EXPECT_EQ(folder.Read("Quorix.conf").find("[Quorix]", 1), std::string::npos);
}

}  // namespace
}  // namespace quorix
