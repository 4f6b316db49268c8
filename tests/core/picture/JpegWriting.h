#pragma once

// JPEG files made for the tests by libjpeg itself, and a way to make one lie
// about its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <cstdio> // before jpeglib.h, which needs FILE

#include <jpeglib.h>

namespace quorvel::testdata {

// A width x height JPEG of components samples a pixel in inSpace: configure
// sets what the file is to be once libjpeg's defaults are in, and rowOf gives
// the samples of row y.
inline std::vector<std::uint8_t> writeJpeg(std::int32_t width, std::int32_t height, J_COLOR_SPACE inSpace,
                                           int components, const std::function<void(jpeg_compress_struct&)>& configure,
                                           const std::function<const std::uint8_t*(std::int32_t y)>& rowOf)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = inSpace;
    jpeg_set_defaults(&cinfo);
    configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rowOf(std::int32_t(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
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
