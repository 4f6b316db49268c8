// Bitmaps inside records go to the DIB decoder that bitmap files and icons
// use, once the decoder's own checks that do not throw have passed their
// header and bits: the decoder fails the whole picture on a bad bitmap, where
// a record that lies is only skipped. (Run-length data is left to the
// decoder's throwing checks.)
#include "core/metafile/records/Players.h"

#include "core/metafile/device/Gdi.h"
#include "core/raster/Raster.h"

#include "core/decoders/Dib.h"

#include <cstring>

namespace quorvel {

namespace {

// The most pixels a record's bitmap may decode to.
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 26;

// The header's format, or nothing when the DIB decoder would refuse it or
// the bitmap is larger than a record's may be.
std::optional<DibFormat> recordFormat(ByteView info, const DibOptions& options)
{
    auto format = tryReadDibFormat(info, options);
    if (!format || std::uint64_t(format->width) * std::uint64_t(format->height) > kMaxBitmapPixels)
        return std::nullopt;
    return format;
}

RecordBitmap toImage(const DibImage& dib, bool bottomUp)
{
    RecordBitmap bitmap;
    bitmap.bottomUp = bottomUp;
    // A second copy of the decoded pixels, made while they are still held.
    Raster::requireRoom(dib.width, dib.height);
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

// A DIB whose header starts at info, its bits apart or (none) packed after
// its colour table, when the decoder's checks that do not throw pass it.
std::optional<RecordBitmap> decodeChecked(ByteView info, std::optional<ByteView> bits, bool paletteIndices)
{
    DibOptions options;
    options.paletteIndices = paletteIndices;
    // GDI draws a bitmap whose pixels name colours past its table, those
    // pixels black.
    options.blackPastColorTable = true;
    const auto format = recordFormat(info, options);
    if (!format || !dibRowsComplete(*format, bits ? *bits : info.from(format->bitsOffset)))
        return std::nullopt;
    RecordBitmap bitmap
        = toImage(bits ? decodeDib(info, *bits, options) : decodePackedDib(info, options), !format->topDown);
    if (bitmap.image.isNull())
        return std::nullopt;
    return bitmap;
}

} // namespace

std::optional<RecordBitmap> decodeRecordBitmap(ByteView info, ByteView bits, bool paletteIndices)
{
    return decodeChecked(info, bits, paletteIndices);
}

std::optional<RecordBitmap> decodeRecordPackedBitmap(ByteView packed, bool paletteIndices)
{
    return decodeChecked(packed, std::nullopt, paletteIndices);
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
    Raster::requireRoom(width, std::int64_t(rows));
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

std::optional<RecordBitmap> decodePackedMonochromeBitmap(ByteView packed)
{
    const auto format = recordFormat(packed, DibOptions{});
    if (!format || format->bitCount != 1)
        return std::nullopt;
    return decodeMonochromeBitmap(packed, packed.from(format->bitsOffset));
}

void blitBitmap(Gdi& gdi, Blit blit, const std::optional<RecordBitmap>& bitmap, std::optional<double> startScan)
{
    if (!bitmap)
        return;
    if (bitmap->bottomUp) {
        blit.sourceY = bitmap->image.height() - blit.sourceY - blit.sourceHeight;
        if (startScan)
            blit.sourceY += *startScan;
    }
    gdi.blit(blit, &bitmap->image);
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
