// Device-independent bitmaps: the header, the colour table and the pixel data
// of bitmap files, icon images and metafile records.
#include "core/decoders/Dib.h"

#include "core/raster/PictureMemory.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <string>

namespace quorvel {
namespace {

constexpr const char* kStreamReadError = "Stream read error";

// A long RLE run gives 255 pixels for 2 bytes. Data that would have to give
// more than twice that on average leaves most of the image to skips; it is
// taken as a header far too large for its data, before any raster is made.
constexpr std::uint64_t kRlePixelsPerByte = 256;

// Uncompressed data cut short shows the rows it has. Data holding less than a
// 32nd of the bytes its rows need has lost nearly all of them, or never had
// them: it too is taken as a header far too large for its data. At 1 bit per
// pixel this allows the RLE bound, 256 pixels per byte; deeper pixels fewer.
constexpr std::uint64_t kRowBytesPerByteHeld = 32;

const char* notValidMessage(DibSource source)
{
    return source == DibSource::iconImage ? "Icon image is not valid" : "Bitmap image is not valid";
}

// Data that breaks the format's own rules.
[[noreturn]] void failMalformed(DibSource source) { throw Failure(notValidMessage(source)); }

// Why a header cannot be read, found without throwing so that callers that
// skip a bad bitmap (metafile records) can ask first.
enum class DibFault {
    none,
    malformed,   // data that breaks the format's own rules
    unsupported, // well-formed data of a kind Windows does not show (OS/2 2.x headers, 2 or 64 bits per
                 // pixel, embedded JPEG or PNG): the user sees the same message
    streamRead,  // the header or its colour table runs past the data
};

bool isInfoHeaderSize(std::uint32_t size)
{
    // BITMAPINFOHEADER and its V2, V3, V4 and V5 extensions.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool isSupportedBitCount(std::uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Windows' default palette: the 20 static colours, used for DIB_PAL_COLORS
// when no logical palette is given.
constexpr std::array<Pixel, 20> kDefaultPalette = {
    pixelFromRgb(0, 0, 0),       pixelFromRgb(128, 0, 0),     pixelFromRgb(0, 128, 0),     pixelFromRgb(128, 128, 0),
    pixelFromRgb(0, 0, 128),     pixelFromRgb(128, 0, 128),   pixelFromRgb(0, 128, 128),   pixelFromRgb(192, 192, 192),
    pixelFromRgb(192, 220, 192), pixelFromRgb(166, 202, 240), pixelFromRgb(255, 251, 240), pixelFromRgb(160, 160, 164),
    pixelFromRgb(128, 128, 128), pixelFromRgb(255, 0, 0),     pixelFromRgb(0, 255, 0),     pixelFromRgb(255, 255, 0),
    pixelFromRgb(0, 0, 255),     pixelFromRgb(255, 0, 255),   pixelFromRgb(0, 255, 255),   pixelFromRgb(255, 255, 255),
};

void readMasks(ByteView info, std::size_t offset, DibFormat& format)
{
    format.redMask = info.u32(offset);
    format.greenMask = info.u32(offset + 4);
    format.blueMask = info.u32(offset + 8);
}

void setDefaultMasks(DibFormat& format)
{
    if (format.bitCount == 16) {
        format.redMask = 0x7C00;
        format.greenMask = 0x03E0;
        format.blueMask = 0x001F;
    } else if (format.bitCount == 32) {
        format.redMask = 0x00FF0000;
        format.greenMask = 0x0000FF00;
        format.blueMask = 0x000000FF;
    }
}

// Reads count colour-table entries of entrySize bytes from offset into
// format.colors, keeping as many as the bit count can index; false when the
// table runs past info.
bool readColorTable(ByteView info, std::size_t offset, std::uint64_t count, std::size_t entrySize,
                    const DibOptions& options, DibFormat& format)
{
    const std::uint64_t tableBytes = count * entrySize;
    if (!info.has(offset, tableBytes))
        return false;
    format.bitsOffset = offset + std::size_t(tableBytes);
    if (format.bitCount > 8)
        return true; // a table beside true-colour data only helps palette displays
    const std::uint64_t kept = std::min<std::uint64_t>(count, std::uint64_t{1} << format.bitCount);
    const std::span<const Pixel> logical
        = options.logicalPalette.empty() ? std::span<const Pixel>(kDefaultPalette) : options.logicalPalette;
    format.colors.reserve(std::size_t(kept));
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t at = offset + i * entrySize;
        if (options.paletteIndices) {
            const std::uint16_t index = info.u16(at);
            format.colors.push_back(index < logical.size() ? (logical[index] | 0xFF000000u) : pixelFromRgb(0, 0, 0));
        } else {
            // RGBQUAD and RGBTRIPLE both start blue, green, red.
            format.colors.push_back(pixelFromRgb(info.u8(at + 2), info.u8(at + 1), info.u8(at)));
        }
    }
    return true;
}

// One colour channel of 16- and 32-bit data, scaled to 0..255 with rounding,
// so that the largest value of any mask gives 255.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask)
    {
        if (mask_ == 0)
            return;
        while (((mask_ >> shift_) & 1u) == 0)
            ++shift_;
        max_ = mask_ >> shift_;
    }
    std::uint32_t operator()(std::uint32_t value) const noexcept
    {
        if (max_ == 0)
            return 0;
        const std::uint64_t raw = (value & mask_) >> shift_;
        if (max_ == 255)
            return std::uint32_t(raw);
        return std::uint32_t((raw * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::uint32_t max_ = 0;
};

// Turns rows of uncompressed DIB data into raster pixels.
class RowDecoder {
public:
    // keepAlpha: 32-bit data with the default masks keeps its fourth byte as
    // alpha (icon images); everything else is opaque.
    RowDecoder(const DibFormat& format, bool keepAlpha)
        : bitCount_(format.bitCount), red_(format.redMask), green_(format.greenMask), blue_(format.blueMask)
    {
        palette_.fill(format.blackPastColorTable ? pixelFromRgb(0, 0, 0) : kMissingPixel);
        std::copy(format.colors.begin(), format.colors.end(), palette_.begin());
        plain32_ = format.redMask == 0x00FF0000 && format.greenMask == 0x0000FF00 && format.blueMask == 0x000000FF;
        alphaMask_ = keepAlpha && plain32_ ? 0u : 0xFF000000u;
        if (bitCount_ == 16) {
            // Every 16-bit value once: cheaper than three scalings per pixel.
            table16_.resize(0x10000);
            for (std::uint32_t value = 0; value < 0x10000; ++value)
                table16_[value] = combine(value);
        }
    }

    // Decodes the first count pixels of the row at src, which holds them.
    void decode(const std::uint8_t* src, Pixel* out, std::int32_t count) const
    {
        switch (bitCount_) {
        case 1:
            for (std::int32_t x = 0; x < count; ++x)
                out[x] = palette_[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (std::int32_t x = 0; x < count; ++x)
                out[x] = palette_[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
            break;
        case 8:
            for (std::int32_t x = 0; x < count; ++x)
                out[x] = palette_[src[x]];
            break;
        case 16:
            for (std::int32_t x = 0; x < count; ++x)
                out[x] = table16_[src[2 * std::size_t(x)] | (src[2 * std::size_t(x) + 1] << 8)];
            break;
        case 24: decode24(src, out, count); break;
        case 32:
            for (std::int32_t x = 0; x < count; ++x) {
                const std::uint8_t* p = src + 4 * std::size_t(x);
                const std::uint32_t value = p[0] | (Pixel{p[1]} << 8) | (Pixel{p[2]} << 16) | (Pixel{p[3]} << 24);
                out[x] = plain32_ ? (value | alphaMask_) : combine(value);
            }
            break;
        default: break;
        }
    }

    Pixel color(std::uint8_t index) const noexcept { return palette_[index]; }

private:
    // The common case of large pictures: on little-endian machines four
    // pixels from three 32-bit words at a time, then the rest one by one.
    static void decode24(const std::uint8_t* src, Pixel* out, std::int32_t count)
    {
        std::int32_t x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; x + 4 <= count; x += 4, src += 12) {
                std::uint32_t w0, w1, w2; // b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3
                std::memcpy(&w0, src, 4);
                std::memcpy(&w1, src + 4, 4);
                std::memcpy(&w2, src + 8, 4);
                out[x] = 0xFF000000u | (w0 & 0xFFFFFFu);
                out[x + 1] = 0xFF000000u | (w0 >> 24) | ((w1 & 0xFFFFu) << 8);
                out[x + 2] = 0xFF000000u | (w1 >> 16) | ((w2 & 0xFFu) << 16);
                out[x + 3] = 0xFF000000u | (w2 >> 8);
            }
        }
        for (; x < count; ++x, src += 3)
            out[x] = 0xFF000000u | (Pixel{src[2]} << 16) | (Pixel{src[1]} << 8) | src[0];
    }

    Pixel combine(std::uint32_t value) const noexcept
    {
        return 0xFF000000u | (red_(value) << 16) | (green_(value) << 8) | blue_(value);
    }

    std::uint16_t bitCount_;
    std::array<Pixel, 256> palette_{};
    Channel red_, green_, blue_;
    bool plain32_ = false;
    std::uint32_t alphaMask_ = 0xFF000000u;
    std::vector<Pixel> table16_;
};

// Walks RLE8 or RLE4 data. Calls sink.run(x, row, count, byte) for a run of
// one byte's colours (RLE4: its two nibbles in turn) and sink.literal(x, row,
// data, count) for an absolute run; row counts from the first row in the data,
// the bottom row of the image. RLE that draws outside the image is not valid;
// data that ends without an end-of-bitmap mark just ends.
template <class Sink>
void walkRle(const DibFormat& format, ByteView bits, Sink& sink)
{
    const bool rle4 = format.compression == DibCompression::rle4;
    const auto requireInside = [&](std::int64_t x, std::int64_t row, std::int64_t count) {
        if (row >= format.height || x + count > format.width)
            failMalformed(format.source);
    };
    std::int64_t x = 0;
    std::int64_t row = 0;
    std::size_t at = 0;
    while (bits.has(at, 2)) {
        const std::uint8_t first = bits.u8(at);
        const std::uint8_t second = bits.u8(at + 1);
        at += 2;
        if (first > 0) {
            requireInside(x, row, first);
            sink.run(std::int32_t(x), std::int32_t(row), first, second);
            x += first;
        } else if (second == 0) { // end of line
            x = 0;
            ++row;
        } else if (second == 1) { // end of bitmap
            return;
        } else if (second == 2) { // delta: the pixels passed over are skipped
            if (!bits.has(at, 2))
                return;
            x += bits.u8(at);
            row += bits.u8(at + 1);
            at += 2;
        } else { // absolute run of `second` pixels, padded to a 16-bit boundary
            const std::size_t count = second;
            const std::size_t bytes = rle4 ? (count + 1) / 2 : count;
            requireInside(x, row, std::int64_t(count));
            const std::size_t present = std::min(bytes, bits.size() - at);
            // Data cut short inside the run still shows the pixels it has.
            const std::size_t shown = rle4 ? std::min(count, present * 2) : present;
            sink.literal(std::int32_t(x), std::int32_t(row), bits.sub(at, present), std::int32_t(shown));
            if (present < bytes)
                return;
            at += (bytes + 1) & ~std::size_t{1};
            x += std::int64_t(count);
        }
    }
}

std::uint8_t rleIndex(const DibFormat& format, ByteView data, std::int32_t i)
{
    if (format.compression == DibCompression::rle8)
        return data.u8(std::size_t(i));
    const std::uint8_t pair = data.u8(std::size_t(i) / 2);
    return (i & 1) ? (pair & 0x0F) : (pair >> 4);
}

std::uint8_t runIndex(const DibFormat& format, std::uint8_t value, std::int32_t i)
{
    if (format.compression == DibCompression::rle8)
        return value;
    return (i & 1) ? (value & 0x0F) : (value >> 4);
}

// Checks the colour indices that RLE data uses.
class RleChecker {
public:
    explicit RleChecker(const DibFormat& format) : format_(format) {}
    void run(std::int32_t, std::int32_t, std::int32_t count, std::uint8_t value) const
    {
        for (std::int32_t i = 0; i < std::min(count, 2); ++i)
            check(runIndex(format_, value, i));
    }
    void literal(std::int32_t, std::int32_t, ByteView data, std::int32_t count) const
    {
        for (std::int32_t i = 0; i < count; ++i)
            check(rleIndex(format_, data, i));
    }

private:
    void check(std::uint8_t index) const
    {
        if (index >= format_.colors.size() && !format_.blackPastColorTable)
            failMalformed(format_.source);
    }
    const DibFormat& format_;
};

// Writes what RLE data draws into a target, clipped to it.
class RlePainter {
public:
    RlePainter(const DibFormat& format, const PixelTarget& target)
        : format_(format), target_(target), decoder_(format, false)
    {
    }
    void run(std::int32_t x, std::int32_t row, std::int32_t count, std::uint8_t value) const
    {
        Pixel* out = rowPixels(row);
        if (out == nullptr)
            return;
        const std::int32_t end = std::min(x + count, target_.width);
        for (std::int32_t i = 0; x + i < end; ++i)
            out[x + i] = decoder_.color(runIndex(format_, value, i));
    }
    void literal(std::int32_t x, std::int32_t row, ByteView data, std::int32_t count) const
    {
        Pixel* out = rowPixels(row);
        if (out == nullptr)
            return;
        const std::int32_t end = std::min(x + count, target_.width);
        for (std::int32_t i = 0; x + i < end; ++i)
            out[x + i] = decoder_.color(rleIndex(format_, data, i));
    }

private:
    Pixel* rowPixels(std::int32_t row) const
    {
        const std::int32_t y = format_.height - 1 - row; // RLE data is always bottom-up
        return y < target_.height ? target_.pixels + std::size_t(y) * target_.stride : nullptr;
    }
    const DibFormat& format_;
    const PixelTarget& target_;
    RowDecoder decoder_;
};

// Whether uncompressed rows, as far as they go, use only colours of the table.
bool rowIndicesInTable(const DibFormat& format, ByteView bits)
{
    const std::uint64_t rowBytes = format.rowBytes();
    const unsigned mask = (1u << format.bitCount) - 1;
    const unsigned perByte = 8 / format.bitCount;
    for (std::int64_t row = 0; row < format.height; ++row) {
        const std::uint64_t start = std::uint64_t(row) * rowBytes;
        if (start >= bits.size())
            return true;
        const ByteView data
            = bits.sub(std::size_t(start), std::size_t(std::min<std::uint64_t>(rowBytes, bits.size() - start)));
        const std::int64_t count = std::min<std::int64_t>(format.width, std::int64_t(data.size()) * perByte);
        for (std::int64_t x = 0; x < count; ++x) {
            const unsigned shift = 8 - format.bitCount * unsigned(x % perByte + 1);
            if (((data.u8(std::size_t(x / perByte)) >> shift) & mask) >= format.colors.size())
                return false;
        }
    }
    return true;
}

// Whether uncompressed rows may name colours the colour table does not have
// (it is short of what the bit count can index), which makes them not valid.
bool indicesNeedChecking(const DibFormat& format)
{
    return format.bitCount <= 8 && format.colors.size() < (std::size_t{1} << format.bitCount)
        && !format.blackPastColorTable;
}

void paintRows(const DibFormat& format, ByteView bits, const PixelTarget& target, bool keepAlpha)
{
    const RowDecoder decoder(format, keepAlpha);
    const std::uint64_t rowBytes = format.rowBytes();
    for (std::int32_t y = 0; y < target.height; ++y) {
        const std::uint64_t row = format.topDown ? std::uint64_t(y) : std::uint64_t(format.height - 1 - y);
        const std::uint64_t start = row * rowBytes;
        Pixel* out = target.pixels + std::size_t(y) * target.stride;
        std::int32_t shown = 0;
        if (start < bits.size()) {
            const std::uint64_t present = std::min<std::uint64_t>(rowBytes, bits.size() - start);
            const ByteView data = bits.sub(std::size_t(start), std::size_t(present));
            shown = std::int32_t(std::min<std::uint64_t>(std::uint64_t(target.width), present * 8 / format.bitCount));
            decoder.decode(data.data(), out, shown);
        }
        std::fill(out + shown, out + target.width, kMissingPixel);
    }
}

// Paints the part of the image that target covers.
void paint(const DibFormat& format, ByteView bits, PixelTarget target, bool keepAlpha)
{
    target.width = std::min(target.width, format.width);
    target.height = std::min(target.height, format.height);
    if (target.width <= 0 || target.height <= 0)
        return;
    if (!format.isRle()) {
        paintRows(format, bits, target, keepAlpha);
        return;
    }
    for (std::int32_t y = 0; y < target.height; ++y)
        std::fill_n(target.pixels + std::size_t(y) * target.stride, target.width, kMissingPixel);
    RlePainter painter(format, target);
    walkRle(format, bits, painter);
}

// An icon image's transparency: its 32-bit alpha where it has any, otherwise
// the AND mask that follows the colour bits (a set bit is transparent).
void applyIconTransparency(const DibFormat& format, ByteView bits, DibImage& image)
{
    image.hasAlpha = true;
    if (format.bitCount == 32 && format.compression == DibCompression::rgb
        && std::any_of(image.pixels.begin(), image.pixels.end(), [](Pixel p) { return (p >> 24) != 0; }))
        return;
    const std::uint64_t maskRowBytes = (std::uint64_t(format.width) + 31) / 32 * 4;
    const ByteView mask = bits.from(std::size_t(format.rowBytes() * std::uint64_t(format.height)));
    if (mask.size() < maskRowBytes * std::uint64_t(format.height - 1) + (std::uint64_t(format.width) + 7) / 8)
        throw Failure(kStreamReadError);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint64_t row = format.topDown ? std::uint64_t(y) : std::uint64_t(format.height - 1 - y);
        const std::size_t start = std::size_t(row * maskRowBytes);
        Pixel* out = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        for (std::int32_t x = 0; x < image.width; ++x) {
            const bool transparent = (mask.u8(start + std::size_t(x) / 8) >> (7 - (x & 7))) & 1;
            out[x] = (out[x] & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
        }
    }
}

} // namespace

namespace {

DibFault setCompression(std::uint32_t compression, DibFormat& format)
{
    switch (compression) {
    case 0: format.compression = DibCompression::rgb; break;
    case 1: format.compression = DibCompression::rle8; break;
    case 2: format.compression = DibCompression::rle4; break;
    case 3: format.compression = DibCompression::bitfields; break;
    default: return DibFault::unsupported; // JPEG, PNG, Windows CE alpha bit fields and the rest
    }
    const bool compressionFits = (format.compression == DibCompression::rgb)
        || (format.compression == DibCompression::rle8 && format.bitCount == 8)
        || (format.compression == DibCompression::rle4 && format.bitCount == 4)
        || (format.compression == DibCompression::bitfields && (format.bitCount == 16 || format.bitCount == 32));
    return compressionFits ? DibFault::none : DibFault::malformed;
}

// The size, and which way the rows run.
DibFault setSize(std::int64_t width, std::int64_t height, DibSource source, DibFormat& format)
{
    // A negative height marks top-down rows, which RLE data cannot have.
    format.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (format.topDown && format.isRle())
        return DibFault::malformed;
    if (source == DibSource::iconImage) {
        // An icon image's height counts its colour rows and its AND mask; RLE
        // would leave nowhere to find the mask.
        height /= 2;
        if (format.isRle())
            return DibFault::unsupported;
    }
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return DibFault::malformed;
    format.width = std::int32_t(width);
    format.height = std::int32_t(height);
    return DibFault::none;
}

// The masks and the colour table after a header of headerSize bytes.
DibFault readMasksAndColors(ByteView info, std::uint32_t headerSize, std::uint32_t colorsUsed,
                            const DibOptions& options, DibFormat& format)
{
    // Bit-field masks sit in the V2 and later headers, or right after a
    // 40-byte header; other data uses the default masks.
    const bool core = headerSize == 12;
    std::size_t tableOffset = headerSize;
    if (format.compression == DibCompression::bitfields) {
        if (!info.has(40, 12))
            return DibFault::streamRead;
        readMasks(info, 40, format);
        if (headerSize == 40)
            tableOffset += 12;
    } else {
        setDefaultMasks(format);
    }

    std::uint64_t colorCount = colorsUsed;
    if (core || colorCount == 0)
        colorCount = format.bitCount <= 8 ? std::uint64_t{1} << format.bitCount : 0;
    const std::size_t entrySize = core ? 3 : (options.paletteIndices ? 2 : 4);
    if (!readColorTable(info, tableOffset, colorCount, entrySize, options, format))
        return DibFault::streamRead;
    return DibFault::none;
}

// readDibFormat's work, each failure a fault.
DibFault parseDibFormat(ByteView info, const DibOptions& options, DibFormat& format)
{
    format.source = options.source;
    format.blackPastColorTable = options.blackPastColorTable;
    if (!info.has(0, 4))
        return DibFault::streamRead;
    const std::uint32_t headerSize = info.u32(0);
    const bool core = headerSize == 12;
    if (!core && !isInfoHeaderSize(headerSize))
        return DibFault::unsupported;
    if (!info.has(0, headerSize))
        return DibFault::streamRead;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    if (core) {
        // BITMAPCOREHEADER: 16-bit unsigned sizes, no compression, RGBTRIPLE colours.
        width = info.u16(4);
        height = info.u16(6);
        planes = info.u16(8);
        format.bitCount = info.u16(10);
    } else {
        width = info.i32(4);
        height = info.i32(8);
        planes = info.u16(12);
        format.bitCount = info.u16(14);
        compression = info.u32(16);
        colorsUsed = info.u32(32);
    }
    if (planes != 1)
        return DibFault::malformed;
    if (!isSupportedBitCount(format.bitCount) || (core && (format.bitCount == 16 || format.bitCount == 32)))
        return DibFault::unsupported;
    if (const DibFault fault = setCompression(compression, format); fault != DibFault::none)
        return fault;
    if (const DibFault fault = setSize(width, height, options.source, format); fault != DibFault::none)
        return fault;
    return readMasksAndColors(info, headerSize, colorsUsed, options, format);
}

} // namespace

DibFormat readDibFormat(ByteView info, const DibOptions& options)
{
    DibFormat format;
    switch (parseDibFormat(info, options, format)) {
    case DibFault::none: break;
    case DibFault::malformed:
    case DibFault::unsupported: throw Failure(notValidMessage(options.source));
    case DibFault::streamRead: throw Failure(kStreamReadError);
    }
    return format;
}

std::optional<DibFormat> tryReadDibFormat(ByteView info, const DibOptions& options)
{
    DibFormat format;
    if (parseDibFormat(info, options, format) != DibFault::none)
        return std::nullopt;
    return format;
}

void checkDibBits(const DibFormat& format, ByteView bits)
{
    if (format.isRle()) {
        if (std::uint64_t(format.width) * std::uint64_t(format.height) > kRlePixelsPerByte * bits.size())
            throw Failure(kStreamReadError);
        RleChecker checker(format);
        walkRle(format, bits, checker);
        return;
    }
    if (format.pixelBytes() > kRowBytesPerByteHeld * bits.size())
        throw Failure(kStreamReadError);
    if (indicesNeedChecking(format) && !rowIndicesInTable(format, bits))
        failMalformed(format.source);
}

bool dibRowsComplete(const DibFormat& format, ByteView bits)
{
    if (format.isRle())
        return true;
    if (bits.size() < format.rowBytes() * std::uint64_t(format.height))
        return false;
    return !indicesNeedChecking(format) || rowIndicesInTable(format, bits);
}

void paintDibBits(const DibFormat& format, ByteView bits, const PixelTarget& target)
{
    paint(format, bits, target, false);
}

std::vector<Pixel> allocateImagePixels(std::int32_t width, std::int32_t height)
{
    const std::int64_t count = std::int64_t{width} * height;
    if (width > 0 && height > 0) {
        Raster::requireRoom(width, height);
        try {
            return std::vector<Pixel>(std::size_t(count));
        } catch (const std::bad_alloc&) {
        }
    }
    throw notEnoughMemoryForPicture(width, height);
}

namespace {

// The whole image, for icons and metafile records: uncompressed bits must hold
// all of it.
DibImage decodeBits(const DibFormat& format, ByteView bits)
{
    if (!format.isRle() && bits.size() < format.pixelBytes())
        throw Failure(kStreamReadError);
    checkDibBits(format, bits);
    DibImage image;
    image.pixels = allocateImagePixels(format.width, format.height);
    image.width = format.width;
    image.height = format.height;
    const PixelTarget target{image.pixels.data(), std::size_t(image.width), image.width, image.height};
    const bool icon = format.source == DibSource::iconImage;
    paint(format, bits, target, icon);
    if (icon)
        applyIconTransparency(format, bits, image);
    return image;
}

} // namespace

DibImage decodeDib(ByteView info, ByteView bits, const DibOptions& options)
{
    return decodeBits(readDibFormat(info, options), bits);
}

DibImage decodePackedDib(ByteView packed, const DibOptions& options)
{
    const DibFormat format = readDibFormat(packed, options);
    return decodeBits(format, packed.from(format.bitsOffset));
}

} // namespace quorvel
