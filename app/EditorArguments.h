#pragma once

// The editor's own options, read before Qt starts so that --help, --version
// and an unknown option are answered without a display. Qt's options
// (-platform NAME, -style=NAME, ...) are left for Qt, which takes them out of
// the arguments when it starts.

#include <string_view>

namespace quorvel {

enum class EarlyAnswer {
    kNone,        // start the program
    kHelp,        // print the help, exit 0
    kVersion,     // print the version, exit 0
    kUsage,       // an option neither the editor nor Qt knows: the usage, exit 2
    kRecoverList, // --recover alone: list the work to recover, exit 0
};

// The first of --help, --version or an unknown option among the arguments,
// in their order; after "--" every argument is a file name.
EarlyAnswer earlyAnswer(int argc, const char* const* argv);

// N of "--recover N" before any "--": the journal to reopen; 0 without one.
int journalToRecover(int argc, const char* const* argv);

// Whether argument is N of "--recover N" (digits only).
bool isJournalNumber(std::string_view argument);

} // namespace quorvel
