#include "core/metafile/records/MetafileHeader.h"

#include "core/raster/PictureMemory.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"

#include <algorithm>
#include <limits>
#include <string>

namespace quorvel {

namespace {

__extension__ using Int128 = __int128;

constexpr std::uint32_t kEnhancedSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kEnhancedHeaderSize = 88; // ENHMETAHEADER without its later extensions
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWindowsHeaderSize = 18;
constexpr std::int32_t kScreenPixelsPerInch = 96;
constexpr std::int32_t kDefaultUnitsPerInch = 96;

[[noreturn]] void notValid() { throw Failure("Metafile is not valid"); }

// numerator / denominator to the nearest integer, halves away from zero, as
// the system's MulDiv rounds. The denominator is positive.
std::int64_t divideRounded(Int128 numerator, Int128 denominator)
{
    const Int128 magnitude = (numerator < 0 ? -numerator : numerator) * 2 + denominator;
    const Int128 quotient = magnitude / (denominator * 2);
    const Int128 limit = std::numeric_limits<std::int64_t>::max();
    const std::int64_t clamped = static_cast<std::int64_t>(std::min(quotient, limit));
    return numerator < 0 ? -clamped : clamped;
}

// A side of the picture. A size that cannot be a raster fails here, while the
// file is read, rather than when the picture is first painted.
void setSize(MetafileHeader& header, std::int64_t width, std::int64_t height)
{
    if (width > 0 && height > 0
        && (width > std::numeric_limits<std::int32_t>::max() || height > std::numeric_limits<std::int32_t>::max()
            || Int128{width} * height > Raster::kMaxPixels))
        throw notEnoughMemoryForPicture(width, height);
    const auto fit = [](std::int64_t side) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(side, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    header.width = fit(width);
    header.height = fit(height);
}

bool isEnhanced(ByteView bytes)
{
    return bytes.size() > 100 && bytes.u32(0) == 1 && bytes.u32(40) == kEnhancedSignature;
}

MetafileHeader readEnhanced(ByteView bytes)
{
    MetafileHeader header;
    header.kind = MetafileKind::Enhanced;
    const std::uint32_t headerSize = bytes.u32(4);
    const std::uint32_t totalSize = bytes.u32(48);
    if (totalSize > bytes.size())
        throw Failure("Stream read error");
    if (headerSize < kEnhancedHeaderSize || headerSize % 4 != 0 || headerSize > totalSize)
        notValid();
    header.frameLeft = bytes.i32(24);
    header.frameTop = bytes.i32(28);
    header.frameRight = bytes.i32(32);
    header.frameBottom = bytes.i32(36);
    header.handleCount = bytes.u16(56);
    header.devicePixelsX = bytes.i32(72);
    header.devicePixelsY = bytes.i32(76);
    header.deviceMillimetresX = bytes.i32(80);
    header.deviceMillimetresY = bytes.i32(84);
    if (header.devicePixelsX <= 0 || header.devicePixelsY <= 0 || header.deviceMillimetresX <= 0
        || header.deviceMillimetresY <= 0)
        notValid();           // no scale from the frame to pixels
    header.recordsOffset = 0; // the header is the first record
    header.end = totalSize;

    // Frame width in hundredths of a millimetre times device pixels per
    // hundredth of a millimetre.
    const Int128 frameWidth = Int128{header.frameRight} - header.frameLeft;
    const Int128 frameHeight = Int128{header.frameBottom} - header.frameTop;
    setSize(header, divideRounded(frameWidth * header.devicePixelsX, Int128{header.deviceMillimetresX} * 100),
            divideRounded(frameHeight * header.devicePixelsY, Int128{header.deviceMillimetresY} * 100));
    return header;
}

MetafileHeader readPlaceable(ByteView bytes)
{
    if (!bytes.has(0, kPlaceableHeaderSize + kWindowsHeaderSize) || bytes.u32(0) != kPlaceableKey)
        notValid();
    std::uint16_t checksum = 0;
    for (std::size_t word = 0; word < 10; ++word)
        checksum ^= bytes.u16(word * 2);
    if (checksum != bytes.u16(20))
        notValid();
    const std::size_t windowsHeader = kPlaceableHeaderSize;
    const std::uint16_t type = bytes.u16(windowsHeader);
    const std::uint16_t headerWords = bytes.u16(windowsHeader + 2);
    if ((type != 1 && type != 2) || headerWords != kWindowsHeaderSize / 2)
        notValid();

    MetafileHeader header;
    header.kind = MetafileKind::Placeable;
    header.frameLeft = bytes.i16(6);
    header.frameTop = bytes.i16(8);
    header.frameRight = bytes.i16(10);
    header.frameBottom = bytes.i16(12);
    const std::uint16_t unitsPerInch = bytes.u16(14);
    header.unitsPerInch = unitsPerInch == 0 ? kDefaultUnitsPerInch : unitsPerInch;
    header.handleCount = bytes.u16(windowsHeader + 10);
    header.recordsOffset = kPlaceableHeaderSize + kWindowsHeaderSize;
    header.end = bytes.size();

    // Hundredths of a millimetre first, then pixels of the screen, each step
    // rounded, as the picture holder measures a placeable metafile.
    const auto pixels = [&](std::int64_t units) {
        const std::int64_t hundredths = divideRounded(Int128{units} * 2540, header.unitsPerInch);
        return divideRounded(Int128{hundredths} * kScreenPixelsPerInch, 2540);
    };
    setSize(header, pixels(std::int64_t{header.frameRight} - header.frameLeft),
            pixels(std::int64_t{header.frameBottom} - header.frameTop));
    return header;
}

} // namespace

MetafileHeader readMetafileHeader(ByteView bytes)
{
    return isEnhanced(bytes) ? readEnhanced(bytes) : readPlaceable(bytes);
}

} // namespace quorvel
