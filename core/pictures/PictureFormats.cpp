// The picture formats the open dialog offers, and the way from a chosen file
// name to a picture: kind by extension, the file's bytes, the kind's reader.
#include "core/pictures/PictureFormats.h"

#include "core/decoders/PictureReaders.h"
#include "core/file/WholeFile.h"
#include "core/metafile/Metafile.h"
#include "store/Failure.h"

#include <array>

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

std::unique_ptr<Graphic> loadPictureFile(const std::string& fileName)
{
    const PictureKind kind = pictureKindOf(fileName);
    std::vector<std::uint8_t> bytes = readPlainFile(fileName);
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
