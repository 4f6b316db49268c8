#pragma once

// JPEG files made for the tests and the benchmarks by libjpeg itself, and a
// way to make one lie about its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <cstdio> // before jpeglib.h, which needs FILE

#include <jpeglib.h>

namespace quorvel::testdata {

// How a picture's JPEG is made: a width x height picture of components
// samples a pixel in inSpace; configure sets what the file is to be once
// libjpeg's defaults are in, and rowOf gives the samples of row y, asked for
// from the top down, once each.
struct JpegPicture {
    std::int32_t width;
    std::int32_t height;
    J_COLOR_SPACE inSpace;
    int components;
    std::function<void(jpeg_compress_struct&)> configure;
    std::function<const std::uint8_t*(std::int32_t y)> rowOf;
};

// Compresses picture into the destination setDestination gives cinfo.
inline void compressJpeg(const JpegPicture& picture,
                         const std::function<void(jpeg_compress_struct&)>& setDestination)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    setDestination(cinfo);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = picture.components;
    cinfo.in_color_space = picture.inSpace;
    jpeg_set_defaults(&cinfo);
    picture.configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.rowOf(std::int32_t(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

// The JPEG of picture, in memory.
inline std::vector<std::uint8_t> writeJpeg(const JpegPicture& picture)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    compressJpeg(picture, [&](jpeg_compress_struct& cinfo) { jpeg_mem_dest(&cinfo, &buffer, &size); });
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

// The JPEG of picture written to file as it is made, a row at a time, so that
// a picture of any size needs only a row of memory.
inline void writeJpeg(const JpegPicture& picture, std::FILE* file)
{
    compressJpeg(picture, [file](jpeg_compress_struct& cinfo) { jpeg_stdio_dest(&cinfo, file); });
}

// A width x height JPEG of components samples a pixel in inSpace, as
// JpegPicture says.
inline std::vector<std::uint8_t> writeJpeg(std::int32_t width, std::int32_t height, J_COLOR_SPACE inSpace,
                                           int components, const std::function<void(jpeg_compress_struct&)>& configure,
                                           const std::function<const std::uint8_t*(std::int32_t y)>& rowOf)
{
    return writeJpeg(JpegPicture{width, height, inSpace, components, configure, rowOf});
}

// The JPEG with its frame header (the first SOF0, SOF1, SOF2, SOF9 or SOF10
// segment) giving another size; the scans stay as they were.
inline std::vector<std::uint8_t> declaringSize(std::vector<std::uint8_t> jpeg, std::uint16_t width,
                                               std::uint16_t height)
{
    std::size_t at = 2; // after SOI
    while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA) {
            jpeg[at + 5] = std::uint8_t(height >> 8);
            jpeg[at + 6] = std::uint8_t(height);
            jpeg[at + 7] = std::uint8_t(width >> 8);
            jpeg[at + 8] = std::uint8_t(width);
            return jpeg;
        }
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    throw std::runtime_error("no frame header");
}

} // namespace quorvel::testdata
