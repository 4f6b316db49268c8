#pragma once

namespace quorvel {

// The points a save passes on its way (its file made, its content written and
// flushed, the backup made, each piece copied in place, ...), named for tests
// that stop a save at each of them, as a crash would. The program itself sets
// no watcher; a save then only tests a pointer at each step.
using SaveStepWatcher = void (*)(const char* step);

void watchSaveSteps(SaveStepWatcher watcher) noexcept;
void reachSaveStep(const char* step) noexcept;

} // namespace quorvel
