#pragma once

#include "core/raster/Canvas.h"
#include "core/raster/Color.h"

#include <array>
#include <cstdint>

namespace quorvel {

class TrackedPixels;

// The pixels of a small rectangle of a raster, kept so that they can be put
// back: a corner's marker keeps what it covers, for Backspace to restore.
class PixelPatch {
public:
    static constexpr std::int64_t kMaxSide = 4;

    // Keeps the pixels of rect (at most kMaxSide square) that lie in raster.
    void keep(const TrackedPixels& raster, const TRect& rect) noexcept;
    // Writes the kept pixels back where they were, through raster's guarded
    // rows, so that its original tiles and a window's copy stay right.
    void putBack(TrackedPixels& raster) const noexcept;

private:
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::array<Pixel, kMaxSide * kMaxSide> pixels_{};
};

} // namespace quorvel
