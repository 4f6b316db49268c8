// PNG images through libpng's simplified reading interface, which keeps its
// error jumps inside libpng and reports failure by its return value.
#include "core/decoders/PngDecoder.h"

#include "store/Failure.h"

#include <png.h>

#include <algorithm>
#include <bit>

namespace quorvel {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate never packs more than 1032 bytes into one.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Byte order B, G, R, A is 0xAARRGGBB in a little-endian word.
constexpr png_uint_32 kPixelFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// Frees what libpng holds for an image on every way out.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

} // namespace

bool isPng(ByteView data)
{
    return data.has(0, sizeof kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), data.data());
}

DibImage decodePng(ByteView png, const char* invalidMessage)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        throw Failure(invalidMessage);

    // The smallest the pixel rows can be (one bit per pixel, a filter byte per
    // row) must fit in the compressed data; otherwise the header lies.
    const std::uint64_t leastRowBytes = 1 + (std::uint64_t(image.width) + 7) / 8;
    if (leastRowBytes * image.height > kMaxDeflateRatio * png.size())
        throw Failure("Stream read error");
    if (image.width > INT32_MAX || image.height > INT32_MAX)
        throw Failure(invalidMessage);

    DibImage result;
    result.width = std::int32_t(image.width);
    result.height = std::int32_t(image.height);
    result.pixels = allocateImagePixels(result.width, result.height);
    result.hasAlpha = true;
    // 16-bit samples are shown as they are, not taken as linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = kPixelFormat;
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        throw Failure(invalidMessage);
    return result;
}

} // namespace quorvel
