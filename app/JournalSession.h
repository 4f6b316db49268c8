#pragma once

// The editor's recovery journal for one run of the program: started once the
// window exists, ended as the program ends, and the journals left by earlier
// runs listed and reopened on request (--recover).

#include "core/file/FileDescriptor.h"
#include "core/journal/JournalFile.h"
#include "core/journal/TreeJournal.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace quorvel {

class Editor;
class PolygonTree;

// QUORVEL_JOURNAL=off turns the journal off.
bool journalWanted();

class JournalSession {
public:
    // Starts journaling tree and editor; where no journal can be made the
    // editor runs without one, and says so on standard error once.
    JournalSession(PolygonTree& tree, Editor& editor);
    ~JournalSession();
    JournalSession(const JournalSession&) = delete;
    JournalSession& operator=(const JournalSession&) = delete;

    // The program ends: a journal of unsaved work is kept, else removed.
    void end(bool unsaved) noexcept;
    // Writes what is pending now.
    void flush() noexcept;
    // Says on standard error, the first time it finds the journal broken (a
    // full disk, a write refused), that the work is no longer protected.
    void reportFault() noexcept;

private:
    Editor& editor_;
    FileDescriptor folder_;
    std::unique_ptr<JournalFile> file_;
    std::unique_ptr<TreeJournal> journal_;
    bool faultReported_ = false;
};

// --recover: the journals that hold work, newest first, numbered from 1, on
// out; 0 when they could be listed.
int listRecoverableWork(std::FILE* out);

// --recover N: replays journal N into tree (before the session starts) and
// gives back its capture to editor; afterwards the journal is removed, the
// work being in the new session's journal. The picture it names, when it is
// still there as it was, is returned to be opened; a failure is a message.
struct RecoveryOutcome {
    std::optional<std::string> picture;
    std::string message;
    bool recovered = false;
    // The journal recovered from.
    std::string journal;
};
RecoveryOutcome recoverWork(int number, PolygonTree& tree, Editor& editor);
// Removes the journal recovered from, once the new session holds its work.
void forgetRecoveredJournal(const std::string& journal) noexcept;

} // namespace quorvel
