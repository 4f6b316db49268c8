#pragma once

// What each program answers to --version: its name and the build's version on
// the first line (as help2man and packagers read it), then its copyright and
// licence.

#include "ProjectVersion.h"

#include <cstdio>

namespace quorvel {

inline void printVersion(const char* program)
{
    std::printf("%s %s\n"
                "Copyright (c) 2026-2027 The Quorvel Editor developers\n"
                "License MIT: <https://opensource.org/licenses/MIT>\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                program, QUORVEL_VERSION);
}

} // namespace quorvel
