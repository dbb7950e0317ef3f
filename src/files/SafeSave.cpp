#include "SafeSave.h"

#include <algorithm>
#include <csignal>
#include <fstream>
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
#include "FileCalls.h"

namespace quorix {

namespace {

// The umask read without changing it: umask(2) can only be read by setting it, which another
// thread making a file at that moment would feel.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("Umask:")) continue;
        const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
        return 0666 & ~static_cast<mode_t>(mask & 0777);
    }
    return 0644;  // no /proc: the usual umask 022
}

constexpr std::string_view kTemporaryTag = ".quorix-";

// mkstemp's own letters: what follows the prefix in a temporary file of ours.
bool IsTemporarySuffix(std::string_view suffix) {
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

std::error_code CloseChecked(int& fd) {
    const int result = Calls().Close(std::exchange(fd, -1));
    // after close() the descriptor is gone whatever it answered; EINTR lost nothing written
    return result != 0 && errno != EINTR ? LastSystemError() : std::error_code();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

volatile std::sig_atomic_t g_waitsEnded = 0;

// A temporary file of ours beside `path`, created exclusively.
int MakeTemporary(const std::string& path, std::string& name) {
    name = TemporaryPrefix(path) + "XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

}  // namespace

std::string TemporaryPrefix(const std::string& path) {
    const std::string folder = FolderOf(path);
    return (path.find('/') == std::string::npos ? std::string() : folder + (folder == "/" ? "" : "/")) + "." +
           NameOf(path) + std::string(kTemporaryTag);
}

LockDeadline LockDeadlineIn(std::chrono::milliseconds wait) { return std::chrono::steady_clock::now() + wait; }

void EndLockWaits() { g_waitsEnded = 1; }
bool LockWaitsEnded() { return g_waitsEnded != 0; }
void ResumeLockWaits() { g_waitsEnded = 0; }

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
    struct stat old {};
    keepOwner_ = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    owner_ = old.st_uid;
    group_ = old.st_gid;
    ClearLeftTemporaries(path);
    std::string name;
    fd_ = MakeTemporary(path, name);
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
        const ssize_t written = Calls().Write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) failed_ = LastSystemError();
        // a write that takes nothing would loop for ever; the system calls that a full disk
        else if (written == 0) failed_ = std::make_error_code(std::errc::no_space_on_device);
        else bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
    return failed_;
}

std::error_code WholeFileWriter::KeepOwner() {
    struct stat now {};
    if (!keepOwner_ || ::fstat(fd_, &now) != 0 || (now.st_uid == owner_ && now.st_gid == group_)) return {};
    // Root gives the file back to its owner; another player of a shared folder keeps at least its
    // group, so that the other players of that group may still write it. More cannot be done.
    if (Calls().Fchown(fd_, owner_, group_) == 0) return {};
    if (errno != EPERM) return LastSystemError();
    if (now.st_gid == group_ || Calls().Fchown(fd_, static_cast<uid_t>(-1), group_) == 0 || errno == EPERM) return {};
    return LastSystemError();
}

std::error_code WholeFileWriter::Commit(std::optional<mode_t> mode) {
    if (!failed_ && fd_ < 0) failed_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!failed_) Flush();
    // The owner first: a change of owner takes the set-ID bits away, and the mode comes after.
    if (!failed_) failed_ = KeepOwner();
    // Only the permission bits: set-user-ID and set-group-ID bits of a planted file must not
    // reach a file that root writes.
    if (!failed_ && ::fchmod(fd_, mode.value_or(NewFileMode()) & 0777) != 0) failed_ = LastSystemError();
    // The data reaches the disk before the name does, or a crash could leave an empty file there.
    if (!failed_ && Calls().Fsync(fd_) != 0) failed_ = LastSystemError();
    if (!failed_) failed_ = CloseChecked(fd_);
    // rename() replaces whatever is at the name, a link included, in one step.
    if (!failed_ && Calls().Rename(temporary_.c_str(), path_.c_str()) != 0) failed_ = LastSystemError();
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
    const std::string prefix = NameOf(TemporaryPrefix(path));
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
// `replaceable` tells whether what stands at the name may be put aside: only what is no regular
// file. A regular file that cannot be opened is another player's lock, which may be held now.
int OpenLockFile(const std::string& lockPath, std::error_code& error, bool& replaceable) {
    replaceable = false;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | kLockOpen, kLockMode);
    if (fd >= 0) {
        // the umask would otherwise shut other players out
        if (::fchmod(fd, kLockMode) != 0) {
            error = LastSystemError();
            ::close(fd);
            ::unlink(lockPath.c_str());
            return -1;
        }
        return fd;
    }
    if (errno == EEXIST) {
        fd = ::open(lockPath.c_str(), O_RDWR | kLockOpen);
        if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | kLockOpen);
    }
    if (fd < 0) {
        const int code = errno;
        error = code == ELOOP ? MakeError(FileError::LinkAtName) : std::error_code(code, std::generic_category());
        struct stat named {};
        replaceable = ::lstat(lockPath.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = MakeError(FileError::NotRegularFile);
        replaceable = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts a fresh lock file in place of what stands at the name, in one step.
std::error_code ReplaceLockFile(const std::string& lockPath) {
    ClearLeftTemporaries(lockPath);
    std::string name;
    const int fd = MakeTemporary(lockPath, name);
    if (fd < 0) return LastSystemError();
    if (::fchmod(fd, kLockMode) != 0) {
        const std::error_code error = LastSystemError();
        ::close(fd);
        ::unlink(name.c_str());
        return error;
    }
    ::close(fd);
    if (Calls().Rename(name.c_str(), lockPath.c_str()) != 0) {
        const std::error_code error = LastSystemError();
        ::unlink(name.c_str());
        return error;
    }
    return {};
}

}  // namespace

std::error_code FileLock::Take(const std::string& lockPath, std::chrono::milliseconds wait) {
    return Take(lockPath, LockDeadlineIn(wait));
}

std::error_code FileLock::Take(const std::string& lockPath, LockDeadline deadline) {
    using Clock = std::chrono::steady_clock;
    std::minstd_rand random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    int window = 2;  // ms: the longest pause so far, doubled on each miss up to kLongestPause
    constexpr int kLongestPause = 64;
    bool replaced = false;
    for (;;) {
        if (fd_ < 0) {
            std::error_code error;
            bool replaceable = false;
            fd_ = OpenLockFile(lockPath, error, replaceable);
            if (fd_ < 0) {
                // a second time means someone keeps planting: give up rather than fight
                if (replaced || !replaceable) return error;
                if (const auto replaceError = ReplaceLockFile(lockPath)) return error;
                replaced = true;
                continue;
            }
        }
        if (Calls().Flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            // The name must still lead to the file locked: one replaced meanwhile is another lock.
            struct stat held {}, named {};
            if (::fstat(fd_, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && SameFile(held, named)) return {};
            ::close(std::exchange(fd_, -1));
            continue;
        }
        if (errno == EINTR && !LockWaitsEnded()) continue;
        if (errno != EWOULDBLOCK && errno != EINTR) return LastSystemError();
        if (LockWaitsEnded()) return MakeError(FileError::WaitEnded);
        if (Clock::now() >= deadline) return MakeError(FileError::LockTimedOut);
        const int pause = std::uniform_int_distribution<int>(1, window)(random);
        window = std::min(window * 2, kLongestPause);
        std::this_thread::sleep_until(std::min(deadline, Clock::now() + std::chrono::milliseconds(pause)));
    }
}

}  // namespace quorix
