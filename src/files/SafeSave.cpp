#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "FileAccess.h"
#include "TopScores.h"

namespace quorix {

namespace {

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// mkstemp's own letters: what follows "NAME." in a temporary file of ours.
bool IsTemporarySuffix(std::string_view suffix) {
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

std::error_code CloseChecked(int& fd) {
    const int result = ::close(std::exchange(fd, -1));
    // after close() the descriptor is gone whatever it answered; EINTR lost nothing written
    return result != 0 && errno != EINTR ? LastSystemError() : std::error_code();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

WholeFileWriter::~WholeFileWriter() { Abandon(); }

void WholeFileWriter::Abandon() {
    buffer_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::error_code WholeFileWriter::Open(const std::string& path) {
    Abandon();
    path_ = path;
    failed_.clear();
    ClearLeftTemporaries(path);
    std::string name = path + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return failed_ = LastSystemError();
    temporary_ = name;
    return {};
}

std::error_code WholeFileWriter::Write(std::string_view bytes) {
    if (failed_) return failed_;
    if (fd_ < 0) return failed_ = std::make_error_code(std::errc::bad_file_descriptor);
    // gathered, so that a file written a line at a time costs few system calls
    buffer_.append(bytes);
    return buffer_.size() >= kBuffer ? Flush() : std::error_code();
}

std::error_code WholeFileWriter::Flush() {
    std::string_view bytes = buffer_;
    while (!bytes.empty() && !failed_) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) failed_ = LastSystemError();
        // a write that takes nothing would loop for ever; the system calls that a full disk
        else if (written == 0) failed_ = std::make_error_code(std::errc::no_space_on_device);
        else bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
    return failed_;
}

std::error_code WholeFileWriter::Commit(std::optional<mode_t> mode) {
    if (!failed_ && fd_ < 0) failed_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!failed_) Flush();
    // Only the permission bits: set-user-ID and set-group-ID bits of a planted file must not
    // reach a file that root writes.
    if (!failed_ && ::fchmod(fd_, mode.value_or(NewFileMode()) & 0777) != 0) failed_ = LastSystemError();
    // The data reaches the disk before the name does, or a crash could leave an empty file there.
    if (!failed_ && ::fsync(fd_) != 0) failed_ = LastSystemError();
    if (!failed_) failed_ = CloseChecked(fd_);
    // rename() replaces whatever is at the name, a link included, in one step.
    if (!failed_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) failed_ = LastSystemError();
    if (failed_) {
        Abandon();
        return failed_;
    }
    temporary_.clear();
    SyncFolder(FolderOf(path_));
    return {};
}

std::error_code WriteFileWhole(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    WholeFileWriter writer;
    if (auto error = writer.Open(path)) return error;
    if (auto error = writer.Write(bytes)) return error;
    return writer.Commit(mode);
}

void ClearLeftTemporaries(const std::string& path, std::chrono::seconds age) {
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !IsTemporarySuffix(name.substr(prefix.size()))) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // only files of this user's own saves: never another player's, never a link
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (now - info.st_mtime < age.count()) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // the kernel drops the lock with the last descriptor
}

namespace {

constexpr int kLockOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The lock file tells nothing, so every player who may use the folder may open it to lock.
constexpr mode_t kLockMode = 0644;

// A lock file that serves: a regular file opened for reading at least (flock needs no more).
int OpenLockFile(const std::string& lockPath, std::error_code& error) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | kLockOpen, kLockMode);
    if (fd >= 0) {
        ::fchmod(fd, kLockMode);  // the umask would otherwise shut other players out
        return fd;
    }
    if (errno == EEXIST) {
        fd = ::open(lockPath.c_str(), O_RDWR | kLockOpen);
        if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | kLockOpen);
    }
    if (fd < 0) {
        error = errno == ELOOP ? MakeError(FileError::LinkAtName) : LastSystemError();
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = MakeError(FileError::NotRegularFile);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts a fresh lock file in place of what stands at the name, in one step.
std::error_code ReplaceLockFile(const std::string& lockPath) {
    std::string name = lockPath + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return LastSystemError();
    ::fchmod(fd, kLockMode);
    ::close(fd);
    if (std::rename(name.c_str(), lockPath.c_str()) != 0) {
        const std::error_code error = LastSystemError();
        ::unlink(name.c_str());
        return error;
    }
    return {};
}

}  // namespace

std::error_code FileLock::Take(const std::string& lockPath, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    std::minstd_rand random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    int window = 2;  // ms: the longest pause so far, doubled on each miss up to kLongestPause
    constexpr int kLongestPause = 64;
    bool replaced = false;
    for (;;) {
        if (fd_ < 0) {
            std::error_code error;
            fd_ = OpenLockFile(lockPath, error);
            if (fd_ < 0) {
                // a second time means someone keeps planting: give up rather than fight
                if (replaced) return error;
                if (const auto replaceError = ReplaceLockFile(lockPath)) return error;
                replaced = true;
                continue;
            }
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            // The name must still lead to the file locked: one replaced meanwhile is another lock.
            struct stat held {}, named {};
            if (::fstat(fd_, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && SameFile(held, named)) return {};
            ::close(std::exchange(fd_, -1));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LastSystemError();
        if (Clock::now() >= deadline) return MakeError(FileError::LockTimedOut);
        const int pause = std::uniform_int_distribution<int>(1, window)(random);
        window = std::min(window * 2, kLongestPause);
        std::this_thread::sleep_until(std::min(deadline, Clock::now() + std::chrono::milliseconds(pause)));
    }
}

SaveResult SaveTopScores(const SharedState& state) {
    if (state.TopScoresPath.empty()) return {SaveOutcome::Failed, std::make_error_code(std::errc::invalid_argument), {}};
    if (state.TopScoresUnreadable || state.TopScoresWriteProtected) return {SaveOutcome::Withheld, {}, {}};

    const std::string lockPath = state.TopScoresPath + ".lock";
    FileLock lock;
    if (const auto error = lock.Take(lockPath)) return {SaveOutcome::Failed, error, lockPath};

    TopScoreArray table{};
    const RegularFile now = ReadTopScoresFile(state.TopScoresPath, table);
    if (now.status == FileRead::Unusable) return {SaveOutcome::Failed, now.error, {}};
    // protected since the game started: still the player's word
    if (now.status == FileRead::Read && !WritableByMe(now.info))
        return {SaveOutcome::Failed, MakeError(FileError::WriteProtected), {}};
    if (now.status == FileRead::Missing) {
        // still not made: start from what the game started from, the seed's table or free rows
        const RegularFile seed = state.TopScoresSeedPath.empty() ? RegularFile{}
                                                                 : ReadTopScoresFile(state.TopScoresSeedPath, table);
        if (seed.status == FileRead::Unusable) return {SaveOutcome::Failed, seed.error, state.TopScoresSeedPath};
        if (seed.status == FileRead::Missing) FreeTopScores(table);
    }
    ApplyRunChanges(state, table);
    const std::optional<mode_t> mode =
        now.status == FileRead::Read ? std::optional<mode_t>(now.info.st_mode) : std::nullopt;
    if (const auto error = WriteFileWhole(state.TopScoresPath, TopScoresText(table), mode))
        return {SaveOutcome::Failed, error, {}};
    return {SaveOutcome::Saved, {}, {}};
}

}  // namespace quorix
