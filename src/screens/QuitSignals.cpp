#include "QuitSignals.h"

#include <cassert>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "SafeSave.h"

namespace quorix {

namespace {

int g_sockets[2] = {-1, -1};  // the handler writes into [0], the notifier reads [1]

void OnSignal(int number) {
    const int savedErrno = errno;
    // a save waiting for a lock gives up at once: the game is to end now
    EndLockWaits();
    const auto byte = static_cast<unsigned char>(number);
    // Non-blocking: when the pair is full, enough requests are already waiting.
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
    errno = savedErrno;
}

void CloseSockets() {
    for (int& fd : g_sockets) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> quit) : quit_(std::move(quit)) {
    assert(g_sockets[0] < 0 && "one QuitSignals at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_sockets) != 0) {
        g_sockets[0] = g_sockets[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or a wait that the signal interrupts goes on
    for (int i = 0; i < 3; ++i) {
        if (::sigaction(kSignals[i], nullptr, &earlier_[i]) != 0) earlier_[i].sa_handler = SIG_DFL;
        // An ignored signal stays ignored: nohup, or a shell that started the game in the background.
        if (earlier_[i].sa_handler == SIG_IGN) continue;
        if (::sigaction(kSignals[i], &action, nullptr) != 0) {
            for (int j = 0; j < i; ++j) ::sigaction(kSignals[j], &earlier_[j], nullptr);
            CloseSockets();
            return;
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_sockets[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &earlier_[i], nullptr);
    notifier_.reset();
    CloseSockets();
}

void QuitSignals::Drain() {
    unsigned char bytes[16];
    int last = 0;
    ssize_t got = 0;
    while ((got = ::read(g_sockets[1], bytes, sizeof bytes)) > 0) last = bytes[got - 1];
    if (last != 0 && quit_) quit_(last);
}

}  // namespace quorix
