#include "core/file/WholeFile.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/OutOfMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace quorvel {

namespace {

struct OpenFile {
    FileDescriptor file;
    struct stat info;
};

OpenFile openForReading(const std::string& path)
{
    OpenFile open{openWithoutWaiting(path, O_RDONLY), {}};
    if (!open.file.valid() || ::fstat(open.file.get(), &open.info) != 0)
        throw cannotOpenFile(path);
    return open;
}

// Reads fd into bytes from the start until the file ends or bytes is full.
// Leaves bytes at the count read; false with errno set when a read fails.
bool readInto(int fd, std::vector<std::uint8_t>& bytes)
{
    std::size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return true;
}

// readInto on a buffer of size bytes, where a buffer that cannot be had is
// the user's failure and not the program's.
bool readWhole(const std::string& path, int fd, std::vector<std::uint8_t>& bytes, std::size_t size)
{
    try {
        bytes.resize(size);
        return readInto(fd, bytes);
    } catch (const std::bad_alloc&) {
        throw notEnoughMemoryToRead(path);
    } catch (const std::length_error&) {
        throw notEnoughMemoryToRead(path);
    }
}

} // namespace

std::vector<std::uint8_t> readPlainFile(const std::string& path)
{
    const OpenFile open = openForReading(path);
    if (!S_ISREG(open.info.st_mode))
        throw cannotOpenFile(path);
    std::vector<std::uint8_t> bytes;
    if (!readWhole(path, open.file.get(), bytes, static_cast<std::size_t>(open.info.st_size)))
        throw Failure("Stream read error");
    return bytes;
}

} // namespace quorvel
