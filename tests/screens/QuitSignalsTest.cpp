// The signals that end the game as Quit: each caught signal ends every wait for a lock at once,
// a signal ignored when the game started stays ignored, and the earlier handling comes back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>

#include "QuitSignals.h"
#include "SafeSave.h"

namespace quorix {
namespace {

void Earlier(int) {}

TEST(QuitSignalsTest, ASignalEndsTheLockWaitsKeepsIgnoredSignalsAndLeavesTheEarlierHandlingBehind) {
    // Fault guarded: a SIGTERM during a Quit's wait for a held lock waited as long; a SIGHUP
    // ignored by nohup would have been given a handler; the handlers were not put back.
    struct sigaction ignore {}, earlier {}, now {};
    ignore.sa_handler = SIG_IGN;
    earlier.sa_handler = Earlier;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, nullptr), 0);
    ASSERT_EQ(::sigaction(SIGTERM, &earlier, nullptr), 0);
    int told = 0;
    {
        QuitSignals quit([&](int) { ++told; });
        ASSERT_TRUE(quit.Active());
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ::sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, Earlier);
        EXPECT_FALSE(LockWaitsEnded());
        ::raise(SIGTERM);
        EXPECT_TRUE(LockWaitsEnded());  // at once, before the event loop turns
        for (int i = 0; i < 50 && told == 0; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(told, 1);
    }
    ResumeLockWaits();
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, Earlier);
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &defaults, nullptr);
    ::sigaction(SIGHUP, &defaults, nullptr);
}

}  // namespace
}  // namespace quorix
