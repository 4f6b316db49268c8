// Every way the program writes a whole file goes through replaceFile, so a
// way of writing that a target needs is added here once.
#include "core/file/SafeReplace.h"

#include "core/file/FileAttributes.h"
#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/InPlaceWrite.h"
#include "core/file/SaveSteps.h"
#include "core/file/SaveTemporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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

// The mode a new file takes: 0666 less the umask, as open() would give it.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A rename() that a plain write over the file would not meet: another user's
// file in a sticky folder, a file mounted over another, a target on another
// mount than its folder.
bool renameRefusedWhereWriteWorks(int error)
{
    return error == EPERM || error == EBUSY || error == EXDEV || error == EACCES;
}

// The target's path, absolute, to name the copy of its old content.
std::string wholePath(const std::string& target)
{
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(target, failed);
    return failed ? target : whole.lexically_normal().string();
}

// The new content goes to temp, which then takes target's place. file is the
// target open for writing, null for a new file.
void writeBesideAndRename(const std::string& path, const std::string& target, SaveTemporary& temp,
                          const FileDescriptor* file, const FileContentWriter& write, Durability durability)
{
    write(temp.fd());
    reachSaveStep("content written");
    if (file == nullptr && ::fchmod(temp.fd(), newFileMode()) != 0)
        throw cannotWriteFile(path, errno);
    const bool onDisk = durability == Durability::OnDisk;
    if (onDisk && ::fsync(temp.fd()) != 0)
        throw cannotWriteFile(path, errno);
    reachSaveStep("content flushed");
    const int error = temp.replace(target);
    if (error != 0 && file != nullptr && renameRefusedWhereWriteWorks(error)) {
        copyOverInPlace(path, wholePath(target), file->get(), temp.fd());
        return;
    }
    if (error != 0)
        throw cannotWriteFile(path, error);
    reachSaveStep("renamed");
    if (onDisk)
        syncFolder(folderOf(target));
}

// A regular file, old its status.
void replaceRegularFile(const std::string& path, const std::string& target, const struct stat& old,
                        const FileContentWriter& write, Durability durability)
{
    // Replacing a file needs only the folder's permission; the file's own
    // read-only state is honoured by asking for write access first. Reading
    // it too lets a write in place keep a copy of the old content.
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!file.valid())
        file = FileDescriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.valid())
        throw cannotCreateFile(path);
    // A new file would take one name away from the others.
    if (old.st_nlink > 1) {
        writeOverInPlace(path, wholePath(target), file.get(), write);
        return;
    }
    // A folder the user may not write to can hold a file the user may: it is
    // written in place, as a plain write would. So is a file whose owner,
    // group, mode or attributes a new file could not have.
    SaveTemporary temp(target);
    if (!temp.valid() || !giveAttributesOf(file.get(), old, temp.fd())) {
        writeOverInPlace(path, wholePath(target), file.get(), write);
        return;
    }
    reachSaveStep("file made");
    writeBesideAndRename(path, target, temp, &file, write, durability);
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
        if (!temp.valid())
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
