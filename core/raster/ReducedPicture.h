#pragma once

#include "core/raster/Color.h"

#include <cstdint>
#include <memory>

namespace quorvel {

class Raster;

// A raster averaged down kFactor times in each direction, for a window that
// shows a large picture zoomed far out: each of its pixels is the mean of the
// kFactor x kFactor raster pixels it covers (fewer at the right and bottom
// edges). Averaging the whole of a 600-megapixel picture takes longer than a
// user should wait after a change, so the copy is made a band at a time (in
// idle moments) and then kept current where marks change the raster. It costs
// 1/64 of the raster's bytes.
class ReducedPicture {
public:
    static constexpr std::int32_t kFactor = 8;

    // Room for the copy of raster, nothing made yet. Fails with std::bad_alloc.
    explicit ReducedPicture(const Raster& raster);

    // Makes the copy of about the next rasterRows rows; true once it is whole.
    bool makeMore(std::int32_t rasterRows);
    bool ready() const noexcept { return madeRows_ == height_; }
    // Whether this is the copy of raster, as it was when the copy was begun.
    bool isCopyOf(const Raster* raster) const noexcept;
    // Averages again over the raster's pixels left <= x < right,
    // top <= y < bottom, where the copy is made.
    void redo(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    const Pixel* pixels() const noexcept { return pixels_.get(); }
    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }

private:
    // The copy's pixels from column first to last - 1 of its row y.
    void average(std::int32_t y, std::int32_t first, std::int32_t last);

    const Raster& raster_;
    // The raster's pixels and size when the copy was begun.
    const Pixel* rasterPixels_;
    std::int32_t rasterWidth_;
    std::int32_t rasterHeight_;
    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<Pixel[]> pixels_;
    std::int32_t madeRows_ = 0;
};

} // namespace quorvel
