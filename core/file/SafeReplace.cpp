// Every way the program writes a whole file goes through replaceFile, so a
// way of writing that a target needs is added here once.
#include "core/file/SafeReplace.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <string>

namespace quorvel {

namespace {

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

// The file a path names once symbolic links in its last part are followed, so
// that a save replaces the file a link points to and not the link. A path that
// names no link (or a dangling one's end) comes back as it is.
std::string followLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            break;
        const std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return path;
}

// A new file in the target's folder that becomes the target by rename() once
// it is complete; removed again unless committed.
class TempFile {
public:
    // Created with mode 0666 so that the process's umask applies as it would to
    // the target itself. The file stays invalid when none can be made.
    explicit TempFile(const std::string& target)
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
    ~TempFile()
    {
        if (file_.valid())
            file_.close();
        if (!committed_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    FileDescriptor& file() noexcept { return file_; }
    const std::string& path() const noexcept { return path_; }
    void commit() noexcept { committed_ = true; }

private:
    FileDescriptor file_;
    std::string path_;
    bool committed_ = false;
};

// Gives the new file the replaced file's owner and mode. The owner can only be
// given away with the privilege to do so; without it the new file stays the
// saving user's, as with any program that saves by replacing.
void copyOwnerAndMode(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not allowed: keep the saving user as the owner.
        }
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // A file system without modes: the new file keeps the default.
    }
}

// After a rename the folder's entry is what must reach the disk.
void syncFolder(const std::string& folder) noexcept
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid() && ::fsync(dir.get()) != 0) {
        // The rename is done; at worst a power cut brings the old file back.
    }
}

// A device, pipe or the like cannot be replaced by a new file: it is written
// where it is.
void writeInPlace(const std::string& path, const std::string& target, const FileContentWriter& write)
{
    FileDescriptor file = openWithoutWaiting(target, O_WRONLY | O_TRUNC);
    if (!file.valid())
        throw cannotCreateFile(path);
    write(file.get());
    if (!file.close())
        throw cannotWriteFile(path, errno);
}

// The new content goes to a temporary file beside target, which then takes
// target's place. old is the replaced file's status, null for a new file.
void writeBesideAndRename(const std::string& path, const std::string& target, const struct stat* old,
                          const FileContentWriter& write, Durability durability)
{
    TempFile temp(target);
    if (!temp.file().valid())
        throw cannotCreateFile(path);
    if (old != nullptr)
        copyOwnerAndMode(temp.file().get(), *old);

    write(temp.file().get());
    const bool onDisk = durability == Durability::OnDisk;
    if (onDisk && ::fsync(temp.file().get()) != 0)
        throw cannotWriteFile(path, errno);
    if (!temp.file().close())
        throw cannotWriteFile(path, errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        throw cannotWriteFile(path, errno);
    temp.commit();
    if (onDisk)
        syncFolder(folderOf(target));
}

} // namespace

void replaceFile(const std::string& path, const FileContentWriter& write, Durability durability)
{
    const std::string target = followLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        if (S_ISDIR(old.st_mode))
            throw cannotCreateFile(path);
        writeInPlace(path, target, write);
        return;
    }
    // Replacing a file needs only the folder's permission; the file's own
    // read-only state is honoured by asking for write access first.
    if (exists) {
        const FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (!probe.valid())
            throw cannotCreateFile(path);
    }
    writeBesideAndRename(path, target, exists ? &old : nullptr, write, durability);
}

} // namespace quorvel
