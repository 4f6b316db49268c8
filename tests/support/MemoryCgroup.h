#pragma once

// A memory cgroup (v1) of its own for part of a test: made below the test
// process's own memory cgroup with a limit, entered by a forked child, and
// removed again once the child is gone. Where no such cgroup can be made
// (cgroup v2 only, no rights, no memory controller) made() is false and the
// test skips.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::testing_support {

class MemoryCgroup {
public:
    explicit MemoryCgroup(std::uint64_t limitBytes)
    {
        const std::string parent = ownMemoryCgroup();
        if (parent.empty())
            return;
        static std::atomic<int> serial{0};
        const std::string path
            = parent + "/quorvel-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        if (::mkdir(path.c_str(), 0755) != 0)
            return;
        path_ = path;
        made_ = write("memory.limit_in_bytes", std::to_string(limitBytes));
    }
    ~MemoryCgroup()
    {
        if (!path_.empty())
            ::rmdir(path_.c_str());
    }
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    bool made() const noexcept { return made_; }
    // Moves the calling process into the cgroup; in the child only.
    bool enter() const { return write("cgroup.procs", std::to_string(::getpid())); }

private:
    // The directory of this process's v1 memory cgroup, on the usual mount.
    static std::string ownMemoryCgroup()
    {
        std::ifstream cgroups("/proc/self/cgroup");
        for (std::string line; std::getline(cgroups, line);) {
            const auto first = line.find(':');
            const auto second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            std::stringstream controllers(line.substr(first + 1, second - first - 1));
            for (std::string controller; std::getline(controllers, controller, ',');)
                if (controller == "memory") {
                    const std::string directory = "/sys/fs/cgroup/memory" + line.substr(second + 1);
                    struct stat info {};
                    return ::stat((directory + "/memory.limit_in_bytes").c_str(), &info) == 0 ? directory : "";
                }
        }
        return {};
    }

    bool write(const char* file, const std::string& text) const
    {
        std::ofstream out(path_ + "/" + file);
        out << text << std::flush;
        return bool(out);
    }

    std::string path_;
    bool made_ = false;
};

} // namespace quorvel::testing_support
