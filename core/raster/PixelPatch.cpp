#include "core/raster/PixelPatch.h"

#include "core/raster/TrackedPixels.h"

#include <algorithm>

namespace quorvel {

void PixelPatch::keep(const TrackedPixels& raster, const TRect& rect) noexcept
{
    const std::int64_t left = std::max<std::int64_t>(rect.Left, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.Top, 0);
    const std::int64_t right = std::min({rect.Right, left + kMaxSide, std::int64_t{raster.width()}});
    const std::int64_t bottom = std::min({rect.Bottom, top + kMaxSide, std::int64_t{raster.height()}});
    left_ = static_cast<std::int32_t>(std::min<std::int64_t>(left, raster.width()));
    top_ = static_cast<std::int32_t>(std::min<std::int64_t>(top, raster.height()));
    width_ = static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0));
    height_ = static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top, 0));
    for (std::int32_t y = 0; y < height_; ++y) {
        const Pixel* row = raster.scanLine(top_ + y) + left_;
        std::copy(row, row + width_, pixels_.begin() + y * kMaxSide);
    }
}

void PixelPatch::putBack(TrackedPixels& raster) const noexcept
{
    const std::int32_t width = std::min(width_, raster.width() - left_);
    const std::int32_t height = std::min(height_, raster.height() - top_);
    if (width <= 0 || height <= 0)
        return;
    const PixelWrite rows = raster.write(left_, top_, std::int64_t{left_} + width, std::int64_t{top_} + height);
    for (std::int32_t y = 0; y < height; ++y) {
        const Pixel* kept = pixels_.data() + y * kMaxSide;
        std::copy(kept, kept + width, rows.row(top_ + y) + left_);
    }
}

} // namespace quorvel
