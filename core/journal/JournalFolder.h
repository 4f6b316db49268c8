#pragma once

#include "core/file/FileDescriptor.h"
#include "core/journal/JournalFile.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// The journals' folder: "journals" in the user's state folder
// (core/file/StateFolder.h), 0700 and the user's alone. A running editor's
// journal is "live-<UTC time>-<pid>.qvj"; one whose editor ended discarding
// work becomes "exit-<UTC time>-<pid>.qvj", and the last kKeptExits of those
// are kept. A live journal no editor holds locked was left by a crash.
inline constexpr std::size_t kKeptExits = 5;

FileDescriptor openJournalFolder(std::string* chosen = nullptr);

// A new live journal in the folder open as folder; nullptr when none can be
// made.
std::unique_ptr<JournalFile> startJournal(int folder);

// The editor ends: with nothing unsaved the journal goes, otherwise it is
// kept as an exit journal and the oldest beyond kKeptExits go.
void endJournal(JournalFile& journal, int folder, bool unsaved) noexcept;

// Removes the journal name and the copies of polygon files kept beside it.
void removeJournal(int folder, const std::string& name) noexcept;

// The journals that hold work to recover, newest first: the exit journals
// and the live ones no running editor holds.
std::vector<std::string> recoverableJournals(int folder);

} // namespace quorvel
