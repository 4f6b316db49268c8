// Every way the program writes a whole file goes through replaceFile, so a
// way of writing that a target needs is added here once.
#include "core/file/SafeReplace.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/InPlaceWrite.h"
#include "core/file/SaveTemporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>

namespace quorvel {

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

// The file a path names once symbolic links in its last part are followed, so
// that a save replaces the file a link points to and not the link. A path that
// names no link (or a dangling one's end) comes back as it is; a chain of links
// longer than the system follows comes back as nothing.
std::optional<std::string> followLinks(std::string path)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return path;
        const std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return std::nullopt;
}

// A write beyond the process's file-size limit (ulimit -f) raises SIGXFSZ,
// whose default ends the process without a word and leaves the temporary file
// behind. Ignored, the write fails with EFBIG and is reported like any other.
void ignoreFileSizeSignal()
{
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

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
void writeIntoOther(const std::string& path, const FileContentWriter& write)
{
    FileDescriptor file = openWithoutWaiting(path, O_WRONLY | O_TRUNC);
    if (!file.valid())
        throw cannotCreateFile(path);
    write(file.get());
    if (!file.close())
        throw cannotWriteFile(path, errno);
}

// The new content goes to temp, which then takes target's place. old is the
// replaced file's status, null for a new file.
void writeBesideAndRename(const std::string& path, const std::string& target, SaveTemporary& temp, const struct stat* old,
                          const FileContentWriter& write, Durability durability)
{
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

// A regular file, old its status.
void replaceRegularFile(const std::string& path, const std::string& target, const struct stat& old,
                        const FileContentWriter& write, Durability durability)
{
    // Replacing a file needs only the folder's permission; the file's own
    // read-only state is honoured by asking for write access first.
    const FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.valid())
        throw cannotCreateFile(path);
    // A new file would take one name away from the others.
    if (old.st_nlink > 1) {
        writeOverInPlace(path, file.get(), write, durability);
        return;
    }
    SaveTemporary temp(target);
    // A folder the user may not write to can hold a file the user may: it is
    // written in place, as a plain write would.
    if (!temp.file().valid()) {
        writeOverInPlace(path, file.get(), write, durability);
        return;
    }
    writeBesideAndRename(path, target, temp, &old, write, durability);
}

} // namespace

void replaceFile(const std::string& path, const FileContentWriter& write, Durability durability,
                 OtherTargets otherTargets)
{
    ignoreFileSizeSignal();
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        // Anything but a missing file (a loop of links, a part of the path that
        // is no folder, a folder the user may not search) cannot be written.
        const std::optional<std::string> target = errno == ENOENT ? followLinks(path) : std::nullopt;
        if (!target)
            throw cannotCreateFile(path);
        SaveTemporary temp(*target);
        if (!temp.file().valid())
            throw cannotCreateFile(path);
        writeBesideAndRename(path, *target, temp, nullptr, write, durability);
        return;
    }
    if (S_ISDIR(old.st_mode))
        throw cannotCreateFile(path);
    if (!S_ISREG(old.st_mode)) {
        if (otherTargets == OtherTargets::Refuse)
            throw notARegularFile(path);
        writeIntoOther(path, write);
        return;
    }
    const std::optional<std::string> target = followLinks(path);
    if (!target)
        throw cannotCreateFile(path);
    replaceRegularFile(path, *target, old, write, durability);
}

} // namespace quorvel
