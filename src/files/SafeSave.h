#pragma once
// Writing the player's files whole or not at all, under a lock that no crash can leave behind.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/types.h>

#include "SharedState.h"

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

// A new file written beside `path` under a unique name (created exclusively, so nothing planted
// there is followed or reused) and, once Commit succeeds, renamed over `path` in one step: a
// link at `path` is replaced, never followed. Until then the old file is untouched, and a writer
// that is dropped removes what it wrote.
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
    int fd_ = -1;
    std::string path_, temporary_;
    std::string buffer_;
    std::error_code failed_;  // the first write error: nothing after it is committed
};

std::error_code WriteFileWhole(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// The temporary files a save of `path` left when it was killed ("NAME.XXXXXX" beside it), owned
// by this user and older than `age`, are removed; a save in progress is far younger.
void ClearLeftTemporaries(const std::string& path, std::chrono::seconds age = std::chrono::seconds(60));

// The lock that games saving the same file take in turn: flock(2) on a lock file beside it,
// which the kernel drops when its holder ends however it ends, so no lock is ever stale. The
// lock file is opened without following a link or blocking, never read, and kept in place.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most `wait`, trying again after a random pause so that games quitting together
    // do not keep meeting. Anything at the lock's name that cannot serve as a lock file (a pipe,
    // a link, a file this user may not open) is replaced by one.
    std::error_code Take(const std::string& lockPath, std::chrono::milliseconds wait = kWait);

    // A game holds the lock for the few milliseconds of its save; waiting longer than this means
    // something is wrong, and the save fails rather than hang the Quit.
    static constexpr std::chrono::milliseconds kWait{10000};

private:
    int fd_ = -1;
};

// Saves this run's Hall of Fame changes. Under the lock TopScores.ini.lock, so that games
// quitting together take turns, it reads the file again, applies this run's changes to what it
// holds now, and replaces it whole, keeping its permission bits.
SaveResult SaveTopScores(const SharedState& state);

}  // namespace quorix
