#pragma once

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

namespace quorvel::bench {

// A size field of /proc/self/status ("VmRSS:", "VmHWM:", ...) in bytes: how
// the system counts this process's memory, including what the tree or the
// file reader take from it directly, which the heap's own count misses.
inline std::size_t statusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stoull(line.substr(std::strlen(name))) * 1024;
    return 0;
}

} // namespace quorvel::bench
