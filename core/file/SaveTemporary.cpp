#include "core/file/SaveTemporary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

namespace quorvel {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Created with mode 0666 so that the process's umask applies as it would to
// the target itself.
SaveTemporary::SaveTemporary(const std::string& target)
{
    // A hidden name the user will not take for their own file; the target's
    // name is shortened so that the whole stays within a name's 255 bytes.
    const std::string stem = folderOf(target) + "/." + nameOf(target).substr(0, 200) + ".";
    const auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()
                                                      ^ (static_cast<long long>(::getpid()) << 32));
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem + std::to_string((seed + attempt * 7919u) % 1000000007u) + ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            file_ = FileDescriptor(fd);
            path_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

SaveTemporary::~SaveTemporary()
{
    if (file_.valid())
        file_.close();
    if (!committed_ && !path_.empty())
        ::unlink(path_.c_str());
}

} // namespace quorvel
