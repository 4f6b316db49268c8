#include "core/file/InPlaceWrite.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/SaveBackup.h"
#include "core/file/SaveSteps.h"
#include "store/Failure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quorvel {

namespace {

// The copy over the target goes in pieces, each a step a test may stop at.
constexpr off_t kPiece = off_t{1} << 20;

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

// Makes sure the target can hold size bytes before any is overwritten, without
// changing its length: a crash before the copy must find the old file as it
// was. A file system that cannot reserve room is written to all the same.
void reserveRoom(const std::string& path, int target, off_t size)
{
    if (size > 0 && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        throw cannotWriteFile(path, errno);
}

void copyContent(const std::string& path, int content, int target, off_t size)
{
    if (::lseek(target, 0, SEEK_SET) != 0)
        throw cannotWriteFile(path, errno);
    for (off_t piece = 0; piece < size; piece += kPiece) {
        if (const int error = sendRange(content, target, piece, std::min(size, piece + kPiece)); error != 0)
            throw cannotWriteFile(path, error);
        reachSaveStep("piece copied in place");
    }
}

} // namespace

void writeOverInPlace(const std::string& path, const std::string& whole, int target, const FileContentWriter& write)
{
    const FileDescriptor content = makeContent(path, write);
    reachSaveStep("content made");
    copyOverInPlace(path, whole, target, content.get());
}

void copyOverInPlace(const std::string& path, const std::string& whole, int target, int content)
{
    struct stat made {};
    if (::fstat(content, &made) != 0)
        throw cannotWriteFile(path, errno);
    reserveRoom(path, target, made.st_size);
    reachSaveStep("room reserved");
    SaveBackup backup(path, whole, target, contentDigest(content));
    reachSaveStep("old content backed up");
    try {
        copyContent(path, content, target, made.st_size);
        if (::ftruncate(target, made.st_size) != 0)
            throw cannotWriteFile(path, errno);
        reachSaveStep("cut to length");
        if (::fsync(target) != 0)
            throw cannotWriteFile(path, errno);
    } catch (const Failure&) {
        // Whatever stopped the new content may let the old one back (a size
        // limit, a disk that gave no room); else the copy stays for the user.
        backup.restore(target);
        throw;
    }
    reachSaveStep("flushed in place");
    backup.discard();
    reachSaveStep("backup removed");
}

} // namespace quorvel
