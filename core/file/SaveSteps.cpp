#include "core/file/SaveSteps.h"

namespace quorvel {

namespace {
SaveStepWatcher currentWatcher = nullptr;
} // namespace

void watchSaveSteps(SaveStepWatcher watcher) noexcept { currentWatcher = watcher; }

void reachSaveStep(const char* step) noexcept
{
    if (currentWatcher != nullptr)
        currentWatcher(step);
}

} // namespace quorvel
