#include "core/file/StateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace quorvel {

namespace {

// Makes each missing folder of path (absolute), the new ones 0700.
bool makeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::vector<std::string> stateFolders(const std::string& name)
{
    std::vector<std::string> folders;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/')
        folders.push_back(std::string(state) + "/quorvel-editor/" + name);
    else if (home != nullptr && home[0] == '/')
        folders.push_back(std::string(home) + "/.local/state/quorvel-editor/" + name);
    folders.push_back("/var/tmp/quorvel-editor-" + std::to_string(::geteuid()) + "/" + name);
    return folders;
}

// Whether the folder open as dir (or the one name leads to from there) is the
// user's and nobody else may write to it.
bool isUsersAlone(int dir, const char* name)
{
    struct stat info {};
    const int got = name == nullptr ? ::fstat(dir, &info) : ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW);
    return got == 0 && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

} // namespace

FileDescriptor openStateFolder(const std::string& name, std::string* chosen)
{
    int error = ENOENT;
    for (const std::string& folder : stateFolders(name)) {
        if (!makeFolders(folder)) {
            error = errno;
            continue;
        }
        FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.valid() && isUsersAlone(dir.get(), nullptr) && isUsersAlone(dir.get(), "..")) {
            if (chosen != nullptr)
                *chosen = folder;
            return dir;
        }
        error = dir.valid() ? EACCES : errno;
    }
    errno = error;
    return {};
}

} // namespace quorvel
