#include "core/file/WholeFile.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/OutOfMemory.h"
#include "core/platform/HugePages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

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

// Reads fd from the start into data until the file ends or size bytes are in:
// the count read, or nothing, with errno set, when a read fails.
std::optional<std::size_t> readInto(int fd, char* data, std::size_t size)
{
    std::size_t used = 0;
    while (used < size) {
        const ssize_t got = ::read(fd, data + used, size - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    return used;
}

// readInto on a buffer of size bytes, where a buffer that cannot be had is
// the user's failure and not the program's.
bool readWhole(const std::string& path, int fd, std::vector<std::uint8_t>& bytes, std::size_t size)
{
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        throw notEnoughMemoryToRead(path);
    } catch (const std::length_error&) {
        throw notEnoughMemoryToRead(path);
    }
    const std::optional<std::size_t> got = readInto(fd, reinterpret_cast<char*>(bytes.data()), size);
    if (!got)
        return false;
    bytes.resize(*got);
    return true;
}

OpenFile openRegularFile(const std::string& path)
{
    OpenFile open = openForReading(path);
    if (!S_ISREG(open.info.st_mode))
        throw cannotOpenFile(path);
    return open;
}

} // namespace

std::vector<std::uint8_t> readPlainFile(const std::string& path)
{
    const OpenFile open = openRegularFile(path);
    std::vector<std::uint8_t> bytes;
    if (!readWhole(path, open.file.get(), bytes, static_cast<std::size_t>(open.info.st_size)))
        throw Failure("Stream read error");
    return bytes;
}

OnePassBytes readPlainFileForOnePass(const std::string& path)
{
    const OpenFile open = openRegularFile(path);
    std::optional<OnePassBytes> bytes;
    try {
        bytes.emplace(static_cast<std::size_t>(open.info.st_size));
    } catch (const std::bad_alloc&) {
        throw notEnoughMemoryToRead(path);
    }
    const std::optional<std::size_t> got = readInto(open.file.get(), bytes->data(), bytes->view().size());
    if (!got)
        throw Failure("Stream read error");
    bytes->shrink(*got);
    return std::move(*bytes);
}

namespace {

// count bytes of fresh memory at an address that is a multiple of alignment
// (a power of two, at least a page); nullptr when they cannot be had.
void* mapAligned(std::size_t count, std::size_t alignment) noexcept
{
    const std::size_t reserved = count + alignment;
    void* memory = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
    if (aligned > start)
        ::munmap(memory, aligned - start);
    if (start + reserved > aligned + count)
        ::munmap(reinterpret_cast<void*>(aligned + count), start + reserved - aligned - count);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

OnePassBytes::OnePassBytes(std::size_t size) : size_(size)
{
    if (size == 0)
        return;
    // From a huge page's worth on, whole huge pages: a file of tens of
    // megabytes then costs a few dozen page faults instead of thousands.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t unit = size >= kHugePageBytes ? kHugePageBytes : page;
    if (size > SIZE_MAX / 2)
        throw std::bad_alloc();
    mapped_ = (size + unit - 1) / unit * unit;
    bytes_ = static_cast<char*>(mapAligned(mapped_, unit));
    if (bytes_ == nullptr)
        throw std::bad_alloc();
    if (unit == kHugePageBytes)
        adviseHugePages(bytes_, mapped_);
}

OnePassBytes::OnePassBytes(OnePassBytes&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      released_(std::exchange(other.released_, 0))
{
}

OnePassBytes::~OnePassBytes()
{
    if (mapped_ > released_)
        ::munmap(bytes_ + released_, mapped_ - released_);
}

void OnePassBytes::releaseBefore(std::size_t end) noexcept
{
    // In whole huge pages: giving back a part of one would split it.
    const std::size_t boundary = std::min(end, size_) / kHugePageBytes * kHugePageBytes;
    if (boundary <= released_)
        return;
    ::munmap(bytes_ + released_, boundary - released_);
    released_ = boundary;
}

} // namespace quorvel
