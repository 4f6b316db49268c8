#pragma once

#include "core/raster/Color.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

class TrackedPixels;

// Leave to write a part of a raster's pixels, and the only way to get its rows
// mutable. Only TrackedPixels hands one out, and only after it told every
// reader of changes (the restore of the originals, a window's reduced copy)
// where the writing goes; so a drawing cannot change pixels without marking
// them. Rows are the raster's whole rows, indexed by x from its left edge; the
// holder writes only inside the part it asked for. Small and trivially
// copied, so that a line or a marker can take one each.
class PixelWrite {
public:
    Pixel* row(std::int64_t y) const noexcept { return pixels_ + std::size_t(y) * rowLength_; }
    // The first row and the row length, for code that walks the rows itself
    // (a line through LineWalk, a decoder writing at a stride).
    Pixel* firstRow() const noexcept { return pixels_; }
    std::size_t rowLength() const noexcept { return rowLength_; }

private:
    friend class TrackedPixels;
    PixelWrite(Pixel* pixels, std::size_t rowLength) noexcept : pixels_(pixels), rowLength_(rowLength) {}

    Pixel* pixels_;
    std::size_t rowLength_;
};

} // namespace quorvel
