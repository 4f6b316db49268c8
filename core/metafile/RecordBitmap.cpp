// Bitmaps inside records go to the DIB decoder that bitmap files and icons
// use, once their header and bits have been checked against the record: the
// decoder fails the whole picture on a bad bitmap, where a record that lies is
// only skipped. (Run-length data is left to the decoder's own checks.)
#include "core/metafile/Players.h"

#include "core/picture/Dib.h"

#include <cstring>

namespace quorvel {

namespace {

// The most pixels a record's bitmap may decode to.
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 26;

struct DibLayout {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: top-down
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint64_t colours = 0;
    // Where the bits of a packed DIB start: after header, masks and colour table.
    std::uint64_t bitsOffset = 0;
};

// The header's layout, by the rules of the DIB decoder, or nothing when the
// decoder would refuse it or the info cannot hold its masks and colours.
std::optional<DibLayout> readLayout(ByteView info, bool paletteIndices)
{
    if (info.size() < 12)
        return std::nullopt;
    DibLayout layout;
    layout.headerSize = info.u32(0);
    const bool core = layout.headerSize == 12;
    const std::uint32_t h = layout.headerSize;
    if (!core && h != 40 && h != 52 && h != 56 && h != 108 && h != 124)
        return std::nullopt;
    if (info.size() < h)
        return std::nullopt;
    std::uint32_t planes = 0;
    if (core) {
        layout.width = info.u16(4);
        layout.height = info.u16(6);
        planes = info.u16(8);
        layout.bitCount = info.u16(10);
    } else {
        layout.width = info.i32(4);
        layout.height = info.i32(8);
        planes = info.u16(12);
        layout.bitCount = info.u16(14);
        layout.compression = info.u32(16);
        layout.colours = info.u32(32);
    }
    const std::uint32_t b = layout.bitCount;
    const bool bitsOk = b == 1 || b == 4 || b == 8 || b == 24 || (!core && (b == 16 || b == 32));
    const bool compressionOk = layout.compression == 0 || (layout.compression == 1 && b == 8)
        || (layout.compression == 2 && b == 4) || (layout.compression == 3 && (b == 16 || b == 32));
    const bool rle = layout.compression == 1 || layout.compression == 2;
    const std::uint64_t rows = std::uint64_t(layout.height < 0 ? -layout.height : layout.height);
    if (planes != 1 || !bitsOk || !compressionOk || layout.width <= 0 || rows == 0 || (rle && layout.height < 0)
        || std::uint64_t(layout.width) * rows > kMaxBitmapPixels)
        return std::nullopt;
    if (core || layout.colours == 0)
        layout.colours = b <= 8 ? std::uint64_t{1} << b : 0;
    const std::uint64_t entry = core ? 3 : (paletteIndices ? 2 : 4);
    const std::uint64_t masks = layout.compression == 3 && h == 40 ? 12 : 0;
    layout.bitsOffset = h + masks + layout.colours * entry;
    if (layout.colours > info.size() || layout.bitsOffset > info.size())
        return std::nullopt;
    return layout;
}

bool compressed(const DibLayout& layout) { return layout.compression == 1 || layout.compression == 2; }

std::uint64_t rowBytes(const DibLayout& layout) { return (std::uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4; }

std::uint64_t rowCount(const DibLayout& layout) { return std::uint64_t(layout.height < 0 ? -layout.height : layout.height); }

// Whether uncompressed bits hold every row, and (with a short colour table)
// index only colours the table has.
bool bitsFit(const DibLayout& layout, ByteView bits)
{
    if (compressed(layout))
        return true;
    if (bits.size() < rowBytes(layout) * rowCount(layout))
        return false;
    if (layout.bitCount > 8 || layout.colours >= (std::uint64_t{1} << layout.bitCount))
        return true;
    const unsigned mask = (1u << layout.bitCount) - 1;
    const unsigned perByte = 8 / layout.bitCount;
    for (std::uint64_t row = 0; row < rowCount(layout); ++row) {
        const std::size_t start = std::size_t(row * rowBytes(layout));
        for (std::int64_t x = 0; x < layout.width; ++x) {
            const unsigned shift = 8 - layout.bitCount * unsigned(x % perByte + 1);
            if (((bits.u8(start + std::size_t(x / perByte)) >> shift) & mask) >= layout.colours)
                return false;
        }
    }
    return true;
}

RecordBitmap toImage(const DibImage& dib, bool bottomUp)
{
    RecordBitmap bitmap;
    bitmap.bottomUp = bottomUp;
    bitmap.image = QImage(dib.width, dib.height, QImage::Format_ARGB32);
    if (bitmap.image.isNull() || dib.pixels.size() != std::size_t(dib.width) * std::size_t(dib.height))
        return RecordBitmap{};
    for (int y = 0; y < dib.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.image.scanLine(y));
        const Pixel* from = dib.pixels.data() + std::size_t(y) * std::size_t(dib.width);
        for (int x = 0; x < dib.width; ++x)
            row[x] = dib.hasAlpha ? from[x] : (from[x] | 0xFF000000u);
    }
    return bitmap;
}

} // namespace

std::optional<RecordBitmap> decodeRecordBitmap(ByteView info, ByteView bits, bool paletteIndices)
{
    const auto layout = readLayout(info, paletteIndices);
    if (!layout || !bitsFit(*layout, bits))
        return std::nullopt;
    DibOptions options;
    options.paletteIndices = paletteIndices;
    RecordBitmap bitmap = toImage(decodeDib(info, bits, options), layout->height > 0);
    if (bitmap.image.isNull())
        return std::nullopt;
    return bitmap;
}

std::optional<RecordBitmap> decodeRecordPackedBitmap(ByteView packed, bool paletteIndices)
{
    const auto layout = readLayout(packed, paletteIndices);
    if (!layout || !bitsFit(*layout, packed.from(std::size_t(layout->bitsOffset))))
        return std::nullopt;
    DibOptions options;
    options.paletteIndices = paletteIndices;
    RecordBitmap bitmap = toImage(decodePackedDib(packed, options), layout->height > 0);
    if (bitmap.image.isNull())
        return std::nullopt;
    return bitmap;
}

std::optional<RecordBitmap> decodeMonochromeBitmap(ByteView info, ByteView bits)
{
    if (info.size() < 16)
        return std::nullopt;
    const bool core = info.u32(0) == 12;
    const std::int64_t width = core ? info.u16(4) : info.i32(4);
    const std::int64_t height = core ? info.u16(6) : info.i32(8);
    const std::uint32_t bitCount = core ? info.u16(10) : info.u16(14);
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    const std::uint64_t stride = (std::uint64_t(width > 0 ? width : 0) + 31) / 32 * 4;
    if (bitCount != 1 || width <= 0 || rows == 0 || std::uint64_t(width) * rows > kMaxBitmapPixels
        || bits.size() < stride * rows)
        return std::nullopt;
    RecordBitmap bitmap;
    bitmap.bottomUp = height > 0;
    bitmap.image = QImage(int(width), int(rows), QImage::Format_ARGB32);
    if (bitmap.image.isNull())
        return std::nullopt;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const std::uint64_t stored = bitmap.bottomUp ? rows - 1 - y : y;
        auto* row = reinterpret_cast<QRgb*>(bitmap.image.scanLine(int(y)));
        for (std::int64_t x = 0; x < width; ++x) {
            const bool set = (bits.u8(std::size_t(stored * stride + std::uint64_t(x) / 8)) >> (7 - (x & 7))) & 1;
            row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return bitmap;
}

QRegion unionOf(const std::vector<QRect>& rects)
{
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        std::vector<QRegion> merged;
        merged.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            merged.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2 != 0)
            merged.push_back(parts.back());
        parts = std::move(merged);
    }
    return parts.empty() ? QRegion() : parts.front();
}

} // namespace quorvel
