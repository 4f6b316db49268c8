#pragma once

#include "core/raster/Raster.h"

#include <cstdint>
#include <memory>

namespace quorvel {

// The picture control Image1, free of any window toolkit: it holds the raster
// the window shows unscaled at its top-left corner, and its own size.
class ImageControl {
public:
    // Until a picture is loaded the control is an empty 17 x 16 area.
    ImageControl() = default;

    // The canvas of the raster shown. Without one yet, the control first gets a
    // white raster of its own size.
    TCanvas& Canvas();

    // Shows a copy of bitmap, with a new canvas; the caller keeps its raster.
    // The control takes the raster's size when both sides are above 0
    // (AutoSize) and keeps its size for an empty raster.
    void assignBitmap(const Raster& bitmap);
    // The same for a raster the caller no longer needs: the control takes it
    // over instead of copying it, with its canvas set back to a new one's state.
    void assignBitmap(std::unique_ptr<Raster> bitmap);
    // After the raster shown was painted over whole: its canvas goes back to a
    // new one's state, as if a new raster had been assigned.
    void renewCanvas();
    // How many times the canvas was renewed (by the two above): marks drawn
    // before the last renewal are no longer on the picture as drawn.
    std::uint64_t canvasRenewals() const noexcept { return renewals_; }

    // The raster shown, or nullptr before any.
    Raster* raster() noexcept { return raster_.get(); }
    const Raster* raster() const noexcept { return raster_.get(); }

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }

private:
    std::int32_t width_ = 17;
    std::int32_t height_ = 16;
    std::unique_ptr<Raster> raster_;
    std::uint64_t renewals_ = 0;
};

} // namespace quorvel
