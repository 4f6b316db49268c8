#pragma once

// The raster library (core/raster/), the pixel layer: this raster, its canvas
// and what draws on it, the tiles it keeps, the reduced picture, Image1 and
// the picture holder TPicture. It uses only store/ and the platform library.
// Pixels are written only through TrackedPixels::write and its kin, which mark
// the tiles for every reader of changes first (TileMarks: the restore of the
// originals, a window's reduced copy); the canvas draws through them too and
// so needs nothing of this header.

#include "core/raster/Canvas.h"
#include "core/raster/TrackedPixels.h"

#include <memory>

namespace quorvel {

// A picture's pixels (TrackedPixels) and the canvas that draws on them. A
// raster never moves in memory, so its canvas and a window's view of its
// pixels stay valid for its whole life.
class Raster : public TrackedPixels {
public:
    using TrackedPixels::TrackedPixels;

    // The drawing state of this raster; a copy of the raster gets a new one.
    TCanvas& canvas() noexcept { return canvas_; }

    // A copy of the pixels with a new canvas (and no originals kept).
    std::unique_ptr<Raster> copy() const;

private:
    TCanvas canvas_{*this};
};

} // namespace quorvel
