#include "core/platform/BackgroundTask.h"

#include <system_error>
#include <utility>

namespace quorvel {

BackgroundTask::BackgroundTask(std::function<void()> task, std::chrono::milliseconds delay)
    : task_(std::move(task)), delay_(delay)
{
    try {
        thread_ = std::thread([this] { loop(); });
    } catch (const std::system_error&) {
    }
}

BackgroundTask::~BackgroundTask()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundTask::nudge() noexcept
{
    if (!thread_.joinable()) {
        runNow();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        if (pending_)
            return;
        pending_ = true;
    }
    wake_.notify_one();
}

void BackgroundTask::runNow() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = false;
    }
    const std::lock_guard run(running_);
    task_();
}

void BackgroundTask::loop() noexcept
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!stopping_)
            wake_.wait_for(lock, delay_, [this] { return stopping_; });
        const bool run = pending_;
        pending_ = false;
        const bool last = stopping_;
        lock.unlock();
        if (run) {
            const std::lock_guard running(running_);
            task_();
        }
        if (last)
            return;
        lock.lock();
    }
}

} // namespace quorvel
