#include "core/file/SaveBackup.h"

#include "core/file/FileFailures.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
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

std::vector<std::string> recoveryFolders()
{
    std::vector<std::string> folders;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/')
        folders.push_back(std::string(state) + "/quorvel-editor/backups");
    else if (home != nullptr && home[0] == '/')
        folders.push_back(std::string(home) + "/.local/state/quorvel-editor/backups");
    folders.push_back("/var/tmp/quorvel-editor-" + std::to_string(::geteuid()) + "/backups");
    return folders;
}

// The first recovery folder that is there or can be made, and is the user's
// alone; invalid, errno saying why, when none is.
FileDescriptor openRecoveryFolder(std::string* chosen = nullptr)
{
    int error = ENOENT;
    for (const std::string& folder : recoveryFolders()) {
        if (!makeFolders(folder)) {
            error = errno;
            continue;
        }
        FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (dir.valid() && ::fstat(dir.get(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0) {
            if (chosen != nullptr)
                *chosen = folder;
            return dir;
        }
        error = dir.valid() ? EACCES : errno;
    }
    errno = error;
    return {};
}

std::string backupName(const std::string& whole)
{
    std::string name;
    for (const char c : whole) {
        if (c == '%')
            name += "%25";
        else if (c == '/')
            name += "%2F";
        else
            name += c;
    }
    // The end of the path tells the most; a name has at most 255 bytes.
    if (name.size() > 200)
        name = name.substr(name.size() - 200);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (::gmtime_r(&now, &utc) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return name + "." + stamp + "." + std::to_string(::getpid()) + ".old";
}

void copyAll(const std::string& path, int from, int to)
{
    struct stat info {};
    if (::fstat(from, &info) != 0)
        throw cannotWriteFile(path, errno);
    off_t offset = 0;
    while (offset < info.st_size) {
        const ssize_t sent = ::sendfile(to, from, &offset, std::size_t(info.st_size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            throw cannotWriteFile(path, sent < 0 ? errno : EIO);
    }
}

} // namespace

std::string recoveryFolder()
{
    std::string chosen;
    openRecoveryFolder(&chosen);
    return chosen;
}

SaveBackup::SaveBackup(const std::string& path, const std::string& whole, int file) : folder_(openRecoveryFolder())
{
    if (!folder_.valid())
        throw cannotWriteFile(path, errno);
    // Unnamed until complete and on disk, so that a crash while copying leaves
    // nothing; named with O_EXCL where the file system has no unnamed files.
    const std::string name = backupName(whole);
    FileDescriptor copy(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const bool unnamed = copy.valid();
    if (!unnamed)
        copy = FileDescriptor(::openat(folder_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.valid())
        throw cannotWriteFile(path, errno);
    if (!unnamed)
        name_ = name;
    copyAll(path, file, copy.get());
    if (::fdatasync(copy.get()) != 0)
        throw cannotWriteFile(path, errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(copy.get());
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            throw cannotWriteFile(path, errno);
        name_ = name;
    }
    if (::fsync(folder_.get()) != 0)
        throw cannotWriteFile(path, errno);
}

void SaveBackup::discard() noexcept
{
    if (!name_.empty() && ::unlinkat(folder_.get(), name_.c_str(), 0) == 0)
        name_.clear();
}

} // namespace quorvel
