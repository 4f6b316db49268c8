#pragma once

#include "core/Raster.h"

#include <string>

namespace quorvel {

// A small raster as rows of letters, for exact pixel tables:
// '.' white, 'R' red, 'C' cyan, 'K' black, '?' anything else.
inline char pixelLetter(Pixel p)
{
    switch (p) {
    case 0xFFFFFFFF: return '.';
    case 0xFFFF0000: return 'R';
    case 0xFF00FFFF: return 'C';
    case 0xFF000000: return 'K';
    default: return '?';
    }
}

inline std::string rasterText(const Raster& raster)
{
    std::string text;
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        for (std::int32_t x = 0; x < raster.width(); ++x)
            text += pixelLetter(raster.pixel(x, y));
        text += '\n';
    }
    return text;
}

} // namespace quorvel
