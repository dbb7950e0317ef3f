#pragma once
// Writing the player's files whole or not at all, under a lock that no crash can leave behind.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/types.h>

namespace quorix {

enum class SaveOutcome {
    Saved,
    Failed,    // the file is as it was
    Withheld,  // the file could not be read at start, or is write-protected (the player was told
               // then), so it is left alone
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    std::error_code error;  // why it failed
    std::string about;      // the file the error is about when it is not the saved file (its lock)
};

// A new file written beside `path` under a unique name that only the game makes
// (".NAME.quorix-XXXXXX", created exclusively, so nothing planted there is followed or reused)
// and, once Commit succeeds, renamed over `path` in one step: a link at `path` is replaced, never
// followed. Until then the old file is untouched, and a writer that is dropped removes what it
// wrote. The new file keeps the owner and group of the regular file it replaces where this user
// may set them (root always; another user the group, when a member of it).
class WholeFileWriter {
public:
    WholeFileWriter() = default;
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    std::error_code Open(const std::string& path);
    std::error_code Write(std::string_view bytes);
    // Gives the file `mode` (only its permission bits; the usual mode of a new file when absent),
    // syncs it, renames it over the path and syncs the folder.
    std::error_code Commit(std::optional<mode_t> mode);

private:
    static constexpr std::size_t kBuffer = 64 * 1024;
    void Abandon();
    std::error_code Flush();
    std::error_code KeepOwner();
    int fd_ = -1;
    std::string path_, temporary_;
    std::string buffer_;
    std::error_code failed_;  // the first write error: nothing after it is committed
    bool keepOwner_ = false;  // a regular file stood at the path when it was opened
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

// The whole file in one step, as WholeFileWriter writes it. `mode`: the permission bits (the
// usual mode of a new file when absent); the owner and group of the file replaced are kept.
std::error_code WriteFileWhole(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// The name a temporary file of a save of `path` has before the six letters mkstemp adds.
std::string TemporaryPrefix(const std::string& path);
// The temporary files a save of `path` left when it was killed (".NAME.quorix-XXXXXX" beside
// it), owned by this user and older than `age`, are removed; a save in progress is far younger.
// No other file is ever removed: NAME.backup, NAME.201906 are the player's.
void ClearLeftTemporaries(const std::string& path, std::chrono::seconds age = std::chrono::seconds(60));

// When a wait for a lock gives up. Games quitting share one budget for all their files, so that
// no Quit keeps a window from answering for longer than that.
using LockDeadline = std::chrono::steady_clock::time_point;
LockDeadline LockDeadlineIn(std::chrono::milliseconds wait);

// Ends every wait for a lock at once, now and from now on (WaitEnded): the game has been told
// to end. Safe inside a signal handler.
void EndLockWaits();
bool LockWaitsEnded();
// Tests only: waits go on again.
void ResumeLockWaits();

// The lock that games saving the same file take in turn: flock(2) on a lock file beside it,
// which the kernel drops when its holder ends however it ends, so no lock is ever stale. The
// lock file is opened without following a link or blocking, never read, and kept in place.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most `wait` (or until `deadline`), trying again after a random pause so that games
    // quitting together do not keep meeting. What stands at the lock's name and is no regular
    // file (a pipe, a link) is replaced by a lock file; a regular file this user may not open is
    // another player's lock, never replaced: the save fails with the reason.
    std::error_code Take(const std::string& lockPath, std::chrono::milliseconds wait = kWait);
    std::error_code Take(const std::string& lockPath, LockDeadline deadline);

    // A game holds the lock for the few milliseconds of its save; waiting longer than this means
    // something is wrong, and the save fails rather than keep the window from answering.
    static constexpr std::chrono::milliseconds kWait{2000};

private:
    int fd_ = -1;
};

}  // namespace quorix
