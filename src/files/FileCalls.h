#pragma once
// The system calls that decide whether a save lasts, behind one small interface: the game uses
// the system's own, and a test puts in calls that fail at the moment it chooses, so that every
// failure of a save is seen to be told and to lose nothing.

#include <cstddef>
#include <sys/types.h>

namespace quorix {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Flock(int fd, int operation);
    virtual int Fchown(int fd, uid_t owner, gid_t group);
};

// The calls in use: the system's own unless a test has put others in.
FileCalls& Calls();

// Puts `calls` in use for its own lifetime. One thread only: tests, never the game.
class ScopedFileCalls {
public:
    explicit ScopedFileCalls(FileCalls& calls);
    ~ScopedFileCalls();
    ScopedFileCalls(const ScopedFileCalls&) = delete;
    ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

private:
    FileCalls* earlier_;
};

}  // namespace quorix
