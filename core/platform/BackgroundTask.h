#pragma once

// Work that must not hold up the user, done on a thread of its own a short
// while after it is asked for: the recovery journal's writes to disk and their
// fdatasync, so that a click never waits on the disk.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvel {

// Runs task on its own thread at most delay after a nudge: the nudges that
// come before it runs are served by that one run. The task may not throw.
// Where the system will not start a thread, each nudge runs the task at once
// on the caller's thread. The destructor runs the task a last time when a
// nudge is pending, then ends the thread.
class BackgroundTask {
public:
    BackgroundTask(std::function<void()> task, std::chrono::milliseconds delay);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void nudge() noexcept;
    // Runs the task now, on the caller's thread, unless a run is under way,
    // which it waits for: what was nudged before the call is done when it
    // returns.
    void runNow() noexcept;

private:
    void loop() noexcept;

    std::function<void()> task_;
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // One run at a time, whichever thread makes it.
    std::mutex running_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quorvel
