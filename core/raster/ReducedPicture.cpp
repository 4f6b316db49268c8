#include "core/raster/ReducedPicture.h"

#include "core/raster/Raster.h"

#include <algorithm>
#include <vector>

namespace quorvel {

ReducedPicture::ReducedPicture(const Raster& raster)
    : raster_(raster),
      rasterPixels_(raster.pixels()),
      rasterWidth_(raster.width()),
      rasterHeight_(raster.height()),
      width_((raster.width() + kFactor - 1) / kFactor),
      height_((raster.height() + kFactor - 1) / kFactor),
      pixels_(std::make_unique_for_overwrite<Pixel[]>(std::size_t(width_) * std::size_t(height_)))
{
}

bool ReducedPicture::isCopyOf(const Raster* raster) const noexcept
{
    // Compared by its pixels too: another raster may come to live where a
    // freed one was.
    return raster == &raster_ && raster->pixels() == rasterPixels_ && raster->width() == rasterWidth_
        && raster->height() == rasterHeight_;
}

bool ReducedPicture::makeMore(std::int32_t rasterRows)
{
    const std::int32_t until = std::min(height_, madeRows_ + std::max(1, rasterRows / kFactor));
    for (; madeRows_ < until; ++madeRows_)
        average(madeRows_, 0, width_);
    return ready();
}

void ReducedPicture::redo(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const std::int32_t first = std::max(left, 0) / kFactor;
    const std::int32_t last = std::min((right + kFactor - 1) / kFactor, width_);
    const std::int32_t lastRow = std::min((bottom + kFactor - 1) / kFactor, madeRows_);
    for (std::int32_t y = std::max(top, 0) / kFactor; y < lastRow; ++y)
        average(y, first, last);
}

void ReducedPicture::average(std::int32_t y, std::int32_t first, std::int32_t last)
{
    if (first >= last)
        return;
    // Sums of red, green and blue per copy pixel, over the raster rows it
    // covers, read row by row as they lie in memory.
    std::vector<std::uint32_t> sums(std::size_t(last - first) * 3, 0);
    const std::int32_t top = y * kFactor;
    const std::int32_t bottom = std::min(top + kFactor, raster_.height());
    const std::int32_t left = first * kFactor;
    const std::int32_t right = std::min(last * kFactor, raster_.width());
    for (std::int32_t row = top; row < bottom; ++row) {
        const Pixel* pixels = raster_.scanLine(row);
        std::uint32_t* sum = sums.data();
        for (std::int32_t x = left; x < right; x += kFactor, sum += 3) {
            // Red and blue side by side in one word, green apart: a block's
            // sums stay far below the 16 bits each has.
            std::uint32_t redBlue = 0;
            std::uint32_t green = 0;
            for (std::int32_t i = x; i < std::min(x + kFactor, right); ++i) {
                redBlue += pixels[i] & 0x00FF00FFu;
                green += pixels[i] & 0x0000FF00u;
            }
            sum[0] += redBlue >> 16;
            sum[1] += green >> 8;
            sum[2] += redBlue & 0xFFFFu;
        }
    }
    Pixel* out = pixels_.get() + std::size_t(y) * std::size_t(width_);
    const std::uint32_t rows = std::uint32_t(bottom - top);
    for (std::int32_t x = first; x < last; ++x) {
        const std::uint32_t columns = std::uint32_t(std::min((x + 1) * kFactor, raster_.width()) - x * kFactor);
        const std::uint32_t count = rows * columns;
        const std::uint32_t* sum = &sums[std::size_t(x - first) * 3];
        const auto mean = [count](std::uint32_t total) { return (total + count / 2) / count; };
        out[x] = 0xFF000000u | (mean(sum[0]) << 16) | (mean(sum[1]) << 8) | mean(sum[2]);
    }
}

} // namespace quorvel
