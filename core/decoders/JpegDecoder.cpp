// libjpeg behind two calls. libjpeg reports errors by calling error_exit,
// which must not return; ours longjmps back to runGuarded, the one function
// with a setjmp, which returns the message number so that the caller can
// throw once libjpeg's frames are gone. Everything between the setjmp and the
// longjmp is plain data, so the jump skips no destructor.
#include "core/decoders/JpegDecoder.h"

#include "core/raster/Raster.h"
#include "store/Failure.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include <jerror.h>
#include <jpeglib.h>

namespace quorvel {

namespace {

// JCS_EXT_BGRX writes the bytes B, G, R, 0xFF: a 0xFFRRGGBB word in memory
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Pixel) == 4);

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that libjpeg's pointer to it is a pointer to us
    std::jmp_buf jump;
    int messageCode;
};

[[noreturn]] void exitOnError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->messageCode = errors->pub.msg_code;
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data libjpeg can get past, such as a file cut short) are
// not shown: the picture shows what could be decoded.
void ignoreMessage(j_common_ptr) {}

// One decompression over a file in memory, plain data only.
struct Decompression {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    const std::uint8_t* file;
    std::size_t fileSize;
    Pixel* pixels; // where decodeRows writes, width x height
    std::int32_t width;
    std::int32_t height;
    JpegRowCopy copy; // where it copies the rows too, if anywhere
};
static_assert(std::is_trivially_destructible_v<Decompression>);

// Runs step under libjpeg's error handling: true when it ran through, false
// when libjpeg failed (its message number is then in d.errors). No locals:
// nothing to destroy.
bool runGuarded(Decompression& d, void (*step)(Decompression&))
{
    if (setjmp(d.errors.jump) != 0)
        return false;
    step(d);
    return true;
}

// A decompression that is destroyed however its steps end.
class Decompressor {
public:
    explicit Decompressor(ByteView file) : d_{}
    {
        d_.cinfo.err = jpeg_std_error(&d_.errors.pub);
        d_.errors.pub.error_exit = exitOnError;
        d_.errors.pub.output_message = ignoreMessage;
        d_.file = file.data();
        d_.fileSize = file.size();
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    // Safe on a struct libjpeg never got to set up: it frees only what it made.
    ~Decompressor() { jpeg_destroy_decompress(&d_.cinfo); }

    Decompression& state() noexcept { return d_; }

    void run(void (*step)(Decompression&))
    {
        if (!runGuarded(d_, step))
            fail(d_.errors.messageCode);
    }

    [[noreturn]] static void fail(int messageCode) { throw Failure("JPEG error #" + std::to_string(messageCode)); }

private:
    Decompression d_;
};

void readHeader(Decompression& d)
{
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, d.file, static_cast<unsigned long>(d.fileSize));
    jpeg_read_header(&d.cinfo, TRUE);
}

bool isCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

void prepareDecoding(Decompression& d)
{
    readHeader(d);
    jpeg_decompress_struct& cinfo = d.cinfo;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_block_smoothing = TRUE;
    cinfo.buffered_image = FALSE;
    cinfo.quantize_colors = FALSE;
    // Grey and colour files come out straight in the raster's layout. libjpeg
    // turns YCCK into CMYK but goes no further; convertCmykRow does the rest.
    cinfo.out_color_space = isCmyk(cinfo) ? JCS_CMYK : JCS_EXT_BGRX;
}

void startDecoding(Decompression& d) { jpeg_start_decompress(&d.cinfo); }

// What libjpeg allocates at the start for a picture of several scans
// (progressive ones among them): every coefficient of the picture, a block of
// 64 per 8 x 8 pixels of each component, rounded up to whole sampling units;
// a file of one scan needs only a few rows.
std::uint64_t coefficientBytes(jpeg_decompress_struct& cinfo)
{
    if (!jpeg_has_multiple_scans(&cinfo))
        return 0;
    std::uint64_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const auto roundUp = [](std::uint64_t n, std::uint64_t unit) { return (n + unit - 1) / unit * unit; };
        bytes += roundUp(component.width_in_blocks, std::uint64_t(component.h_samp_factor))
            * roundUp(component.height_in_blocks, std::uint64_t(component.v_samp_factor)) * sizeof(JBLOCK);
    }
    return bytes;
}

// a * b / 255, rounded, for bytes.
inline unsigned scale255(unsigned a, unsigned b)
{
    const unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Turns a row of C, M, Y, K bytes into B, G, R, 0xFF in place. Adobe's
// programs store CMYK inverted (255 is no ink); an Adobe marker says so, and
// every CMYK file seen in practice has one. YCCK always does.
void convertCmykRow(std::uint8_t* row, std::int32_t width, bool inverted)
{
    for (std::int32_t x = 0; x < width; ++x, row += 4) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        row[0] = static_cast<std::uint8_t>(scale255(y, k));
        row[1] = static_cast<std::uint8_t>(scale255(m, k));
        row[2] = static_cast<std::uint8_t>(scale255(c, k));
        row[3] = 0xFF;
    }
}

void copyRows(const Decompression& d, std::int32_t first, int count)
{
    const JpegRowCopy& copy = d.copy;
    if (copy.pixels == nullptr)
        return;
    const std::int32_t last = std::min(first + count, copy.height);
    for (std::int32_t y = first; y < last; ++y)
        std::memcpy(copy.pixels + std::size_t(y) * std::size_t(copy.stride),
                    d.pixels + std::size_t(y) * std::size_t(d.width), std::size_t(copy.width) * sizeof(Pixel));
}

void decodeRows(Decompression& d)
{
    jpeg_decompress_struct& cinfo = d.cinfo;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    const bool inverted = cinfo.saw_Adobe_marker != FALSE;
    constexpr int kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.output_scanline < cinfo.output_height) {
        const std::int32_t first = static_cast<std::int32_t>(cinfo.output_scanline);
        const int count = std::min<std::int32_t>(kRowsPerCall, d.height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(d.pixels + std::size_t(first + i) * std::size_t(d.width));
        const int got = static_cast<int>(jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count)));
        if (got == 0)
            break; // cannot happen with data in memory; finishing then fails instead of looping
        // Converted while the rows are still in the cache: no second pass.
        if (cmyk)
            for (int i = 0; i < got; ++i)
                convertCmykRow(rows[i], d.width, inverted);
        copyRows(d, first, got);
    }
    jpeg_finish_decompress(&cinfo);
}

// Whether the data after the first scan header is too short for the picture
// the header declares. Every Huffman-coded picture gives each 8 x 8 block of
// each component at least one bit (its first DC scan codes one code of a bit
// or more per block; baseline scans add an end-of-block code), so fewer bits
// than blocks cannot be an honest file, only a tiny one claiming a huge size.
// Arithmetic coding can give a flat picture far less than a bit per block: it
// has no such bound. Pictures larger than a raster may hold are left to fail
// for memory at their first painting, as before: that allocates nothing.
bool scanDataFarTooShort(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.arith_code || std::int64_t{cinfo.image_width} * std::int64_t{cinfo.image_height} > Raster::kMaxPixels)
        return false;
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
    return std::uint64_t{cinfo.src->bytes_in_buffer} * 8 < blocks;
}

} // namespace

JpegSize readJpegSize(ByteView file)
{
    Decompressor decompressor(file);
    decompressor.run(readHeader);
    const jpeg_decompress_struct& cinfo = decompressor.state().cinfo;
    // Refused here, before anyone makes a raster of the declared size.
    if (scanDataFarTooShort(cinfo))
        Decompressor::fail(JERR_INPUT_EOF);
    // libjpeg refuses sides above 65500, so both fit.
    return {static_cast<std::int32_t>(cinfo.image_width), static_cast<std::int32_t>(cinfo.image_height)};
}

void decodeJpeg(ByteView file, JpegSize size, Pixel* pixels, const JpegRowCopy& copy)
{
    Decompressor decompressor(file);
    decompressor.run(prepareDecoding);
    // Checked before libjpeg allocates it, beside the pixels already had.
    Raster::requireRoom(size.width, size.height, coefficientBytes(decompressor.state().cinfo));
    decompressor.run(startDecoding);
    Decompression& d = decompressor.state();
    // The same file gave size at load, so this cannot fail; it is checked
    // anyway before a pixel is written.
    if (d.cinfo.output_width != static_cast<JDIMENSION>(size.width)
        || d.cinfo.output_height != static_cast<JDIMENSION>(size.height) || d.cinfo.output_components != 4)
        Decompressor::fail(JERR_NOTIMPL);
    d.pixels = pixels;
    d.width = size.width;
    d.height = size.height;
    d.copy = copy;
    d.copy.width = std::clamp(copy.width, 0, size.width);
    decompressor.run(decodeRows);
}

} // namespace quorvel
