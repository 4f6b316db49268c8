#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quorvel {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Closes now and tells whether the close reported no error: a delayed
    // write error can surface only here.
    bool close() noexcept;

private:
    int fd_ = -1;
};

// Opens path without waiting for the other end of a named pipe: with nobody
// there a write fails at once and a read finds nothing, instead of hanging.
// Once open, reads and writes wait as usual. The descriptor is invalid when
// the open fails, with errno set.
FileDescriptor openWithoutWaiting(const std::string& path, int flags);

// Writes all of bytes; false with errno set when the system refuses some.
bool writeAll(int fd, std::string_view bytes) noexcept;

// Sends the bytes of the file open as from between offsets begin and end to
// the current offset of to, going on after interruptions and short sends.
// 0 once all went, else the errno value that stopped it (EIO where from ended
// early).
int sendRange(int from, int to, off_t begin, off_t end) noexcept;

} // namespace quorvel
