#pragma once
// SIGTERM, SIGHUP and SIGINT as the player's Quit, told from the event loop (a signal that was
// ignored when the game started stays ignored). The handler only
// writes a byte into a socket pair, the one thing a handler may safely do here; a socket
// notifier reads it on the user-interface thread, where the game saves and closes its windows.

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <signal.h>

namespace quorix {

class QuitSignals {
public:
    // One at a time: the handler writes to the one socket pair. `quit` is called with the signal
    // from the event loop, once for each time the signals arrive between two turns of the loop.
    explicit QuitSignals(std::function<void(int)> quit);
    // Restores the handling the signals had before.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the socket pair or a handler could not be set up: the signals then keep
    // their earlier handling.
    bool Active() const { return notifier_ != nullptr; }

    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

private:
    void Drain();

    std::function<void(int)> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction earlier_[3] {};
};

}  // namespace quorix
