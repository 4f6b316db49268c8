#pragma once

#include "core/raster/Canvas.h"
#include "core/raster/PixelPatch.h"
#include "store/format/Point.h"
#include "store/format/PolygonLimits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel {

class Raster;

// What each corner of the polygon being captured drew, kept so that Backspace
// can take the last corner back exactly. A press draws the corner's marker
// (a filled square) and then, from the second corner on, a line from the pen
// position in pmNot mode, which is its own inverse: drawing that line again
// puts back every pixel it inverted, the previous marker's included, and then
// the pixels kept from under the marker put back the rest.
//
// That holds while the corner's marks are the last thing drawn on the canvas.
// A restore, a redraw or a new picture renews the canvas (ImageControl counts
// its renewals) and leaves the kept pixels stale: such a corner is still taken
// back from the polygon, but the picture is left as it is.
class CornerMarks {
public:
    // Before corner index is drawn at point: the canvas's state and the
    // pixels the marker will cover. renewals is the canvas's count of them.
    void keep(std::size_t index, const TCanvas& canvas, const Raster& raster, TPoint point,
              std::uint64_t renewals) noexcept;
    // Whether corner index's marks are still on the canvas as drawn.
    bool onCanvas(std::size_t index, std::uint64_t renewals) const noexcept
    {
        return corners_[index].renewals == renewals;
    }
    // Takes corner index, drawn at point, off the canvas: its line and its
    // marker go, and the pen and brush are as they were before its press, the
    // pen where the next corner's line must start.
    void takeBack(std::size_t index, TCanvas& canvas, Raster& raster, TPoint point) const noexcept;

private:
    struct Corner {
        TPen pen;
        TBrush brush;
        TPoint penPosition; // where its line started
        bool drewLine = false;
        PixelPatch underMarker;
        std::uint64_t renewals = 0;
    };
    std::array<Corner, kMaxCorners> corners_{};
};

} // namespace quorvel
