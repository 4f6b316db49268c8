#include "core/file/SaveTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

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

namespace {

// A hidden name the user will not take for their own file; the target's name
// is shortened so that the whole stays within a name's 255 bytes.
std::string hiddenPrefix(const std::string& target) { return "." + nameOf(target).substr(0, 200) + "."; }

bool allDigits(std::string_view text)
{
    if (text.empty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id in name when it is exactly prefix + "PID.N.tmp", else 0.
pid_t processOf(std::string_view name, std::string_view prefix)
{
    constexpr std::string_view kEnd = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(kEnd))
        return 0;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kEnd.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !allDigits(middle.substr(0, dot)) || !allDigits(middle.substr(dot + 1)))
        return 0;
    const long long pid = std::stoll(std::string(middle.substr(0, dot)));
    return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : 0;
}

// Removes the temporaries of target that saves of processes now gone left:
// only regular files of this user's, named as this program names them.
void removeLeftovers(const std::string& folder, const std::string& target)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::string prefix = hiddenPrefix(target);
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = processOf(entry->d_name, prefix);
        struct stat info {};
        if (pid == 0 || ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && info.st_uid == self && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Numbers the names this process gives, so that two saves never meet.
std::atomic<unsigned> nameCount{0};

} // namespace

SaveTemporary::SaveTemporary(const std::string& target)
    : stem_(folderOf(target) + "/" + hiddenPrefix(target) + std::to_string(::getpid()) + ".")
{
    const std::string folder = folderOf(target);
    removeLeftovers(folder, target);
    if (!openUnnamed(folder))
        openNamed();
}

// An unnamed file is given its name through /proc, which must be there.
bool SaveTemporary::openUnnamed(const std::string& folder)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    file_ = FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file_.valid())
        return true;
    // A folder the user may not write to fails as a named file would; a file
    // system without unnamed files takes a named one.
    return errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL;
}

bool SaveTemporary::openNamed()
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem_ + std::to_string(nameCount++) + ".tmp";
        file_ = FileDescriptor(::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
        if (file_.valid()) {
            path_ = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

SaveTemporary::~SaveTemporary()
{
    if (!path_.empty())
        ::unlink(path_.c_str());
}

int SaveTemporary::giveName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem_ + std::to_string(nameCount++) + ".tmp";
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int SaveTemporary::replace(const std::string& target)
{
    if (path_.empty()) {
        if (const int error = giveName(); error != 0)
            return error;
    }
    if (::rename(path_.c_str(), target.c_str()) != 0)
        return errno;
    path_.clear();
    return 0;
}

} // namespace quorvel
