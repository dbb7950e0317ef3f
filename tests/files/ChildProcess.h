#pragma once
// Runs part of a test in a process of its own: to save from two programs at once, to lower a
// limit or drop root's rights without touching the test program, and to turn a hang into a
// failure instead of a stuck test run.

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorix::testing {

inline constexpr uid_t kPlainUser = 65534;  // nobody: root reads a mode-000 file and writes anywhere

inline bool RunningAsRoot() { return ::geteuid() == 0; }

struct ChildOutcome {
    int exitCode = -1;  // the body's result when it finished
    int signal = 0;     // the signal that ended it, SIGALRM when it ran out of time
    bool Succeeded() const { return signal == 0 && exitCode == 0; }
};

inline pid_t StartChild(const std::function<int()>& body, unsigned seconds = 20, bool asPlainUser = false) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::alarm(seconds);
    if (asPlainUser && RunningAsRoot() && (::setgid(kPlainUser) != 0 || ::setuid(kPlainUser) != 0)) ::_exit(99);
    // _exit: the child must not run the test program's clean-up (it would remove the folder)
    ::_exit(body());
}

inline ChildOutcome WaitForChild(pid_t pid) {
    ChildOutcome outcome;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return outcome;
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

inline ChildOutcome RunInChild(const std::function<int()>& body, unsigned seconds = 20, bool asPlainUser = false) {
    return WaitForChild(StartChild(body, seconds, asPlainUser));
}

// Lets the plain user of RunInChild work in `path` when the tests run as root.
inline void GiveToPlainUser(const std::string& path) {
    if (RunningAsRoot() && ::chown(path.c_str(), kPlainUser, kPlainUser) != 0) ::perror(path.c_str());
}

}  // namespace quorix::testing
