#include "core/file/InPlaceWrite.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {

namespace {

// The content, made whole before the target is touched. A memory file and not
// a file beside the target: this is the way taken when no file can be made
// there, and a second copy on a nearly full disk could fail where the target
// itself has room.
FileDescriptor makeContent(const std::string& path, const FileContentWriter& write)
{
    FileDescriptor content(::memfd_create("quorvel-save", MFD_CLOEXEC));
    if (!content.valid())
        throw cannotCreateFile(path);
    write(content.get());
    return content;
}

// Makes sure the target can hold size bytes before any is overwritten. A file
// system that cannot reserve room is written to all the same.
void reserveRoom(const std::string& path, int target, off_t size)
{
    if (size > 0 && ::fallocate(target, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        throw cannotWriteFile(path, errno);
}

void copyContent(const std::string& path, int content, int target, off_t size)
{
    off_t offset = 0;
    while (offset < size) {
        const ssize_t sent = ::sendfile(target, content, &offset, static_cast<std::size_t>(size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            throw cannotWriteFile(path, sent < 0 ? errno : EIO);
    }
}

} // namespace

void writeOverInPlace(const std::string& path, int target, const FileContentWriter& write, Durability durability)
{
    const FileDescriptor content = makeContent(path, write);
    struct stat made {};
    if (::fstat(content.get(), &made) != 0)
        throw cannotWriteFile(path, errno);
    reserveRoom(path, target, made.st_size);
    if (::lseek(target, 0, SEEK_SET) != 0)
        throw cannotWriteFile(path, errno);
    copyContent(path, content.get(), target, made.st_size);
    if (::ftruncate(target, made.st_size) != 0)
        throw cannotWriteFile(path, errno);
    if (durability == Durability::OnDisk && ::fsync(target) != 0)
        throw cannotWriteFile(path, errno);
}

} // namespace quorvel
