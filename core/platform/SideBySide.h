#pragma once

// One of the two places where the program starts threads of its own (the
// other, BackgroundTask.h, writes the recovery journal): the redraw draws
// a large batch's bands on two (core/redraw's PolygonBatch), the one piece of
// work a user waits for that splits into halves sharing nothing; and the view
// zoomed out draws the stored polygons' layer in two halves (ui/ZoomedOutOverlay).
// On one thread the redraw of 100,000 polygons takes 1.7 to 1.8 times as long
// (bench_plg's Redraw_scattered and Redraw_inRows, 7 paired runs: medians
// 51.9 ms against 30.3 ms and 59.4 ms against 32.5 ms).

#include <cstddef>
#include <system_error>
#include <thread>
#include <type_traits>

namespace quorvel {

// Runs first here and second on another thread at the same time, and returns
// when both are done. Where no second thread is to be had (one core, or the
// system will not start one), both run here, one after the other. Neither may
// throw: a thread left running while an exception unwinds would end the program.
template <typename First, typename Second>
void runSideBySide(First&& first, Second&& second)
{
    static_assert(std::is_nothrow_invocable_v<First&> && std::is_nothrow_invocable_v<Second&>);
    std::thread other;
    if (std::thread::hardware_concurrency() >= 2) {
        try {
            other = std::thread([&second] { second(); });
        } catch (const std::system_error&) {
        }
    }
    first();
    if (other.joinable())
        other.join();
    else
        second();
}

// Runs work(begin, end, part) on [0, split) here as part 0 and on
// [split, count) beside it as part 1; without twoThreads, on all of [0, count)
// here as part 0.
template <typename Work>
void inTwoParts(std::size_t count, std::size_t split, bool twoThreads, Work work)
{
    if (!twoThreads) {
        work(std::size_t{0}, count, 0);
        return;
    }
    runSideBySide([&]() noexcept { work(std::size_t{0}, split, 0); }, [&]() noexcept { work(split, count, 1); });
}

} // namespace quorvel
