#include "core/file/BrokenPipes.h"

#include <csignal>

namespace quorvel {

void ignoreBrokenPipes() noexcept
{
    // Setting a valid signal to SIG_IGN cannot fail.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
}

} // namespace quorvel
