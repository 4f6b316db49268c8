#pragma once

#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"

#include <cstdint>

namespace quorvel {

// A plain white picture of any size: painting leaves the raster as it is.
class BlankPicture : public Graphic {
public:
    BlankPicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void paint(TrackedPixels& /*raster*/) override {}

private:
    std::int32_t width_;
    std::int32_t height_;
};

} // namespace quorvel
