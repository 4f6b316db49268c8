// The picture formats the open dialog offers, and the way from a chosen file
// name to a picture: kind by extension, the file's bytes, the kind's reader.
#include "core/picture/PictureFormats.h"

#include "core/picture/PictureReaders.h"
#include "store/Failure.h"

#include <array>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// The first four come with the picture holder; the JPEG support adds its two
// at start-up, so they come last.
constexpr std::array kPictureFormats{
    PictureFormat{"wmf", "Metafiles", PictureKind::metafile},
    PictureFormat{"emf", "Enhanced Metafiles", PictureKind::metafile},
    PictureFormat{"ico", "Icons", PictureKind::icon},
    PictureFormat{"bmp", "Bitmaps", PictureKind::bitmap},
    PictureFormat{"jpeg", "JPEG Image File", PictureKind::jpeg},
    PictureFormat{"jpg", "JPEG Image File", PictureKind::jpeg},
};

constexpr std::string_view kAllDescription = "All";

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Closes a file descriptor when the read is over, however it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

} // namespace

std::span<const PictureFormat> pictureFormats() { return kPictureFormats; }

std::string pictureFilter(std::span<const PictureFormat> formats)
{
    std::string descriptions; // "Name (*.ext)|*.ext|Name (*.ext)|*.ext..."
    std::string patterns;     // "*.ext;*.ext..."
    int taken = 0;
    for (auto format = formats.rbegin(); format != formats.rend(); ++format) {
        if (format->extension.empty())
            continue;
        const std::string extension(format->extension);
        if (taken > 0) {
            descriptions += '|';
            patterns += ';';
        }
        descriptions += std::string(format->description) + " (*." + extension + ")|*." + extension;
        patterns += "*." + extension;
        ++taken;
    }
    if (taken <= 1)
        return descriptions;
    return std::string(kAllDescription) + " (" + patterns + ")|" + patterns + "|" + descriptions;
}

std::string_view defaultPictureExtension(std::span<const PictureFormat> formats)
{
    for (auto format = formats.rbegin(); format != formats.rend(); ++format)
        if (format->kind == PictureKind::bitmap)
            return format->extension;
    return {};
}

std::string_view fileExtension(std::string_view fileName)
{
    const std::size_t last = fileName.find_last_of(".\\:/");
    if (last == std::string_view::npos || fileName[last] != '.')
        return {};
    return fileName.substr(last + 1);
}

PictureKind pictureKindOf(std::string_view fileName)
{
    const std::string_view extension = fileExtension(fileName);
    const std::string lower = asciiLower(extension);
    // Later registrations win, as they would if two formats shared an extension.
    for (auto format = kPictureFormats.rbegin(); format != kPictureFormats.rend(); ++format)
        if (format->extension == lower)
            return format->kind;
    throw Failure("Unknown picture file extension (." + std::string(extension) + ")");
}

std::vector<std::uint8_t> readPictureFile(const std::string& fileName)
{
    const std::string cannotOpen = "Cannot open file " + fileName;
    // Non-blocking, so that a named pipe fails below instead of waiting for a writer.
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        throw Failure(cannotOpen);
    // Only plain files: a folder has no bytes, and a device or pipe may never end.
    if (!S_ISREG(status.st_mode))
        throw Failure(cannotOpen);

    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(status.st_size));
    } catch (const std::bad_alloc&) {
        throw Failure("Not enough memory to read file " + fileName);
    } catch (const std::length_error&) {
        throw Failure("Not enough memory to read file " + fileName);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure("Stream read error");
        if (got == 0)
            break; // the file shrank since it was measured: keep what it holds
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

std::unique_ptr<Graphic> loadPictureFile(const std::string& fileName)
{
    const PictureKind kind = pictureKindOf(fileName);
    std::vector<std::uint8_t> bytes = readPictureFile(fileName);
    switch (kind) {
    case PictureKind::bitmap: return readBitmap(std::move(bytes));
    case PictureKind::icon: return readIcon(std::move(bytes));
    case PictureKind::metafile: return readMetafile(std::move(bytes));
    case PictureKind::jpeg: return readJpeg(std::move(bytes));
    }
    // Not reached: every kind has its reader above.
    throw Failure("Unknown picture file extension (." + std::string(fileExtension(fileName)) + ")");
}

} // namespace quorvel
