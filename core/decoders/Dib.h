#pragma once

#include "core/raster/ByteView.h"
#include "core/raster/Color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

// Pixels that a DIB's data does not give (a file cut short inside its pixel
// data, RLE that skips pixels or ends early) are shown in this one colour:
// white, as an empty raster is.
inline constexpr Pixel kMissingPixel = kWhitePixel;

// Where a DIB comes from. It decides the message for an invalid header and
// whether the header's height also counts an icon's AND mask.
enum class DibSource {
    bitmap,    // bitmap files and metafile records: "Bitmap image is not valid"
    iconImage, // an image of an icon file: "Icon image is not valid"
};

struct DibOptions {
    DibSource source = DibSource::bitmap;
    // DIB_PAL_COLORS (metafile records): the colour table holds 16-bit indices
    // into this logical palette instead of colours. An empty palette means the
    // system's default 20-colour palette; an index past the end gives black.
    bool paletteIndices = false;
    std::span<const Pixel> logicalPalette;
    // Metafile records: a colour index past the colour table paints black, as
    // GDI draws such a bitmap. Without it (bitmap files, icons) such an index
    // makes the bitmap not valid.
    bool blackPastColorTable = false;
};

enum class DibCompression { rgb, rle8, rle4, bitfields };

// What a DIB's header, masks and colour table say, checked.
struct DibFormat {
    DibSource source = DibSource::bitmap;
    std::int32_t width = 0;  // > 0
    std::int32_t height = 0; // > 0; an icon image's own height, without its AND mask
    bool topDown = false;
    std::uint16_t bitCount = 0; // 1, 4, 8, 16, 24 or 32
    DibCompression compression = DibCompression::rgb;
    // Channel masks for 16 and 32 bits per pixel (the defaults unless bit-field data).
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    // The colour table as raster pixels, at most as many entries as the bit
    // count can index; empty above 8 bits per pixel.
    std::vector<Pixel> colors;
    // Where a packed DIB's bits begin: after the header, masks and colour table.
    std::size_t bitsOffset = 0;
    // DibOptions::blackPastColorTable.
    bool blackPastColorTable = false;

    bool isRle() const noexcept { return compression == DibCompression::rle8 || compression == DibCompression::rle4; }
    // Bytes of one uncompressed row, padded to 4 bytes.
    std::uint64_t rowBytes() const noexcept { return (std::uint64_t(width) * bitCount + 31) / 32 * 4; }
    // Bytes the uncompressed rows need; the last row's padding may be missing.
    // Width and height below 2^31 keep this below 2^64.
    std::uint64_t pixelBytes() const noexcept
    {
        return rowBytes() * std::uint64_t(height - 1) + (std::uint64_t(width) * bitCount + 7) / 8;
    }
};

// A decoded device-independent bitmap, the one piece of code that bitmap
// files, icons and metafile records share.
struct DibImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Top-down rows of width pixels, 0xAARRGGBB. The top byte is 0xFF unless
    // hasAlpha, where it is the image's own alpha, not premultiplied (icons:
    // 0 where the AND mask makes a pixel transparent, or the 32-bit alpha).
    std::vector<Pixel> pixels;
    bool hasAlpha = false;
};

// A block of raster pixels that decoded rows go to: width x height pixels
// (the part of the image that is shown), rows stride pixels apart.
struct PixelTarget {
    Pixel* pixels = nullptr;
    std::size_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Reads the header that starts at info (core or info header, with masks and
// colour table after it). Fails with the source's "not valid" message for a
// header it cannot show, and "Stream read error" where the header or colour
// table runs past info.
DibFormat readDibFormat(ByteView info, const DibOptions& options = {});

// The format readDibFormat gives, or nothing where it would fail: for
// callers that skip a bitmap they cannot show rather than fail (metafile
// records).
std::optional<DibFormat> tryReadDibFormat(ByteView info, const DibOptions& options = {});

// Checks the pixel data as far as it goes, without keeping anything: RLE that
// draws outside the image and colour indices past the colour table (unless
// the format paints them black) fail with the source's "not valid" message,
// data far too short for the image's size (RLE or uncompressed) with "Stream
// read error". Uncompressed data that is only somewhat short is not a fault
// here.
void checkDibBits(const DibFormat& format, ByteView bits);

// Whether uncompressed bits hold every row of the image in full, padding
// included, and name no colour past the colour table (or the format paints
// such colours black): then decoding them cannot fail. RLE data is not looked
// at here (true): checkDibBits checks it.
bool dibRowsComplete(const DibFormat& format, ByteView bits);

// Decodes bits (checked by checkDibBits) into target, bottom-up or top-down
// as the format says. Every target pixel that the image covers is written:
// pixels the bits do not give become kMissingPixel. Alpha is not kept.
void paintDibBits(const DibFormat& format, ByteView bits, const PixelTarget& target);

// Decodes a DIB whose header (core or info header, with masks and colour
// table after it) starts at info, and whose pixel bits are bits. Uncompressed
// bits that do not hold the whole image fail with "Stream read error". An icon
// image's bits are followed by its AND mask.
DibImage decodeDib(ByteView info, ByteView bits, const DibOptions& options = {});

// A packed DIB: header, colour table and bits in one block, as icons and
// metafile records hold them.
DibImage decodePackedDib(ByteView packed, const DibOptions& options = {});

// A width x height image's pixels, or a clear failure when they cannot be had.
std::vector<Pixel> allocateImagePixels(std::int32_t width, std::int32_t height);

} // namespace quorvel
