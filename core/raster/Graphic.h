#pragma once

#include <cstdint>

namespace quorvel {

class TrackedPixels;

// A picture that can be drawn on a raster: a bitmap, icon, metafile or JPEG.
class Graphic {
public:
    virtual ~Graphic() = default;
    virtual std::int32_t width() = 0;
    virtual std::int32_t height() = 0;
    // Paints the picture at its own size with its top-left corner at (0, 0) of
    // target, writing through target's guarded rows (TrackedPixels::write and
    // its kin), which mark what it changes. Work deferred to the first painting (decoding, choosing an image)
    // happens here once and is kept.
    virtual void paint(TrackedPixels& target) = 0;
};

} // namespace quorvel
