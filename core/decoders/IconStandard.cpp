#include "core/decoders/IconStandard.h"

#include "core/decoders/IconDirectory.h"

namespace quorvel {
namespace {

constexpr Pixel kTransparent = 0x00000000u;
constexpr Pixel kFrame = pixelFromRgb(0, 0, 0);
constexpr Pixel kTitleBar = pixelFromRgb(0, 0, 128);
constexpr Pixel kClientArea = pixelFromRgb(255, 255, 255);
constexpr Pixel kButton = pixelFromRgb(192, 192, 192);

// Fills left <= x < right, top <= y < bottom.
void fill(DibImage& image, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, Pixel color)
{
    for (std::int32_t y = top; y < bottom; ++y)
        for (std::int32_t x = left; x < right; ++x)
            image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = color;
}

} // namespace

DibImage standardApplicationIcon()
{
    DibImage image;
    image.width = kStandardIconSize;
    image.height = kStandardIconSize;
    image.hasAlpha = true;
    image.pixels.assign(std::size_t(kStandardIconSize) * kStandardIconSize, kTransparent);
    fill(image, 2, 4, 30, 28, kFrame);       // the window's one-pixel frame
    fill(image, 3, 5, 29, 9, kTitleBar);     // its title bar
    fill(image, 25, 6, 28, 8, kButton);      // a close button on it
    fill(image, 3, 10, 29, 27, kClientArea); // the client area under a frame line
    return image;
}

} // namespace quorvel
