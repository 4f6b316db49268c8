// Work handed to a thread of its own: nudges served together within the
// delay, a run made at once on request, and a last run at the end.
#include "core/platform/BackgroundTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundTask, NudgesBeforeARunAreServedByOneRunWithinTheDelay)
{
    std::atomic<int> runs = 0;
    BackgroundTask task([&runs]() noexcept { ++runs; }, 50ms);
    for (int i = 0; i < 100; ++i)
        task.nudge();
    EXPECT_EQ(runs, 0);
    const auto start = std::chrono::steady_clock::now();
    while (runs == 0 && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

TEST(BackgroundTask, RunNowAndTheEndDoWhatIsPending)
{
    std::atomic<int> runs = 0;
    {
        BackgroundTask task([&runs]() noexcept { ++runs; }, 10s);
        task.nudge();
        task.runNow();
        EXPECT_EQ(runs, 1);
        task.nudge();
    }
    // The destructor ran the pending nudge at once, not after ten seconds.
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace quorvel
