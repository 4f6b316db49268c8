#pragma once

#include <cstdint>

namespace quorvel {

// A colour word as the program names colours: 00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;

// A raster pixel: 0xFFRRGGBB, the layout the window shows without a copy. The
// top byte is always 0xFF.
using Pixel = std::uint32_t;

inline constexpr Pixel kWhitePixel = 0xFFFFFFFFu;
// Inverting a pixel flips its three colour channels and keeps the top byte.
inline constexpr Pixel kInvertMask = 0x00FFFFFFu;

inline constexpr Pixel pixelFromColor(TColor color)
{
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

inline constexpr Pixel pixelFromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}

static_assert(pixelFromColor(clRed) == 0xFFFF0000u);

} // namespace quorvel
