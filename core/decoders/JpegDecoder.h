#pragma once

#include "core/raster/ByteView.h"
#include "core/raster/Color.h"

#include <cstdint>

namespace quorvel {

struct JpegSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The image size a JPEG file's header gives, at full scale. Fails with
// "JPEG error #%d" (libjpeg's message number) when libjpeg rejects the header,
// and with JERR_INPUT_EOF's number when the file is far too short for a size
// that a raster could hold (Huffman-coded data of less than a bit per 8 x 8
// block).
JpegSize readJpegSize(ByteView file);

// Where decoded rows are copied as they come, while they are still in the
// cache: the top-left width x height pixels of the image go to a block of rows
// stride pixels apart.
struct JpegRowCopy {
    Pixel* pixels = nullptr;
    std::int32_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Decodes the whole image at full size into pixels, size.width x size.height
// 0xFFRRGGBB words in top-down rows, with the floating-point inverse DCT and
// block smoothing, and copies each row also to copy when it is given. Grey
// images come out grey; CMYK and YCCK images are turned into RGB here, as
// libjpeg gives them only as CMYK. Fails with "JPEG error #%d" when libjpeg
// rejects the data.
void decodeJpeg(ByteView file, JpegSize size, Pixel* pixels, const JpegRowCopy& copy = {});

} // namespace quorvel
