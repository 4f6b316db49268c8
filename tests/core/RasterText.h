#pragma once

#include "core/raster/Raster.h"

#include <cstddef>
#include <string>
#include <vector>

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

// Every pixel of a raster, row by row, for comparing whole rasters.
inline std::vector<Pixel> pixelsOf(const Raster& raster)
{
    return {raster.pixels(), raster.pixels() + std::size_t(raster.width()) * std::size_t(raster.height())};
}

} // namespace quorvel
