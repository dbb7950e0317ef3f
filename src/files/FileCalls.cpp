/*
 * Forwards every FileCalls member to the system function it stands for, and sends users of Calls()
 * through one shared pointer that a ScopedFileCalls redirects.
 */
#include "FileCalls.h"

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace quorix {

namespace {

FileCalls g_system;
FileCalls* g_calls = &g_system;

}  // namespace

ssize_t FileCalls::Write(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int FileCalls::Fsync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const char* from, const char* to) { return std::rename(from, to); }
int FileCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }
int FileCalls::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

FileCalls& Calls() { return *g_calls; }

// Remembers the calls it found rather than the system's own, so nested scopes unwind correctly
// when destroyed in reverse order.
ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : earlier_(g_calls) { g_calls = &calls; }
ScopedFileCalls::~ScopedFileCalls() { g_calls = earlier_; }

}  // namespace quorix
