#include "core/file/FileDescriptor.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace quorvel {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileDescriptor::close() noexcept
{
    const int fd = fd_;
    // Given up before the close, so the destructor cannot close the number again, even when this
    // close fails.
    fd_ = -1;
    return ::close(fd) == 0;
}

FileDescriptor openWithoutWaiting(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return FileDescriptor(fd);
}

bool writeAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part: of 10 bytes with 4 taken, the next round offers the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int sendRange(int from, int to, off_t begin, off_t end) noexcept
{
    while (begin < end) {
        const ssize_t sent = ::sendfile(to, from, &begin, std::size_t(end - begin));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return sent < 0 ? errno : EIO;
    }
    return 0;
}

} // namespace quorvel
