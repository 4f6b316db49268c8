// PNG files through libpng's full writing interface, the one that lets the
// filter and the zlib level be chosen. It reports errors by longjmp, so all
// of libpng's work happens in one function that holds nothing to destroy.
#include "core/decoders/PngWriter.h"

#include "core/file/FileDescriptor.h"
#include "core/raster/Raster.h"

#include <png.h>

#include <csetjmp>
#include <string_view>

namespace quorvel {

namespace {

// The Up filter alone and zlib's fastest level. With libpng's defaults (each
// row tried with all five filters, then level 6) a 139-megapixel picture took
// over five times as long as writing it as PPM; with these it takes under
// twice as long on a smooth picture, at the cost of files up to half as large
// again.
constexpr int kFilter = PNG_FILTER_UP;
constexpr int kZlibLevel = 1;
// Each IDAT chunk holds this much, so the file goes out in few large writes.
constexpr png_size_t kChunkBytes = 256 * 1024;

[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

using PieceWriter = std::function<bool(std::string_view)>;

void writeBytes(png_structp png, png_bytep data, png_size_t size)
{
    const PieceWriter& write = *static_cast<const PieceWriter*>(png_get_io_ptr(png));
    if (!write(std::string_view(reinterpret_cast<const char*>(data), size)))
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const PieceWriter* write = nullptr;
    const Raster* raster = nullptr;
};

// The one function with libpng's setjmp; its locals need no destructors.
bool writeGuarded(PngWrite& w)
{
    if (setjmp(png_jmpbuf(w.png)) != 0)
        return false;
    png_set_write_fn(w.png, const_cast<PieceWriter*>(w.write), writeBytes, flushNothing);
    png_set_IHDR(w.png, w.info, png_uint_32(w.raster->width()), png_uint_32(w.raster->height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, kFilter);
    png_set_compression_level(w.png, kZlibLevel);
    png_set_compression_buffer_size(w.png, kChunkBytes);
    png_write_info(w.png, w.info);
    // Raster words are the bytes B, G, R, 0xFF: swap to RGB and drop the fourth.
    png_set_bgr(w.png);
    png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    for (std::int32_t y = 0; y < w.raster->height(); ++y)
        png_write_row(w.png, reinterpret_cast<png_const_bytep>(w.raster->scanLine(y)));
    png_write_end(w.png, w.info);
    return true;
}

} // namespace

bool writePng(const Raster& raster, int fd)
{
    return writePng(raster, [fd](std::string_view bytes) { return writeAll(fd, bytes); });
}

bool writePng(const Raster& raster, const std::function<bool(std::string_view)>& write)
{
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (w.png == nullptr)
        return false;
    w.info = png_create_info_struct(w.png);
    w.write = &write;
    w.raster = &raster;
    const bool written = w.info != nullptr && writeGuarded(w);
    png_destroy_write_struct(&w.png, &w.info);
    return written;
}

} // namespace quorvel
