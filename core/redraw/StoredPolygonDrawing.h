#pragma once

#include "core/raster/Canvas.h"
#include "store/format/Point.h"

#include <span>

namespace quorvel {

// A stored polygon as the redraw shows it: its outline inverted with a clear
// brush, then the marker of each of its points.
void drawStoredPolygon(TCanvas& canvas, std::span<const TPoint> points);

// The pen and brush drawStoredPolygon leaves after drawing points, set
// without drawing: the outline's pen mode and clear brush, then, with any
// point, the markers' brush. The pen position is never changed.
void leaveAsDrawn(TCanvas& canvas, std::span<const TPoint> points) noexcept;

} // namespace quorvel
