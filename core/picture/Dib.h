#pragma once

#include "core/ByteView.h"
#include "core/Color.h"

#include <cstdint>
#include <vector>

namespace quorvel {

// A decoded device-independent bitmap, the one piece of code that bitmap
// files, icons and metafile records share.
struct DibImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Top-down rows of width pixels, 0xAARRGGBB. The top byte is 0xFF unless
    // hasAlpha, where it is the image's own alpha (32-bit icons).
    std::vector<Pixel> pixels;
    bool hasAlpha = false;
};

// Decodes a DIB whose header (core or info header, with masks and colour
// table after it) starts at info, and whose pixel bits are bits.
DibImage decodeDib(ByteView info, ByteView bits);

// A packed DIB: header, colour table and bits in one block, as icons and
// metafile records hold them.
DibImage decodePackedDib(ByteView packed);

} // namespace quorvel
