#include "core/editor/CornerMarks.h"

#include "core/raster/Raster.h"

namespace quorvel {

void CornerMarks::keep(std::size_t index, const TCanvas& canvas, const Raster& raster, TPoint point,
                       std::uint64_t renewals) noexcept
{
    // A slot is overwritten when its index is captured again, so nothing needs clearing between
    // polygons.
    Corner& corner = corners_[index];
    corner.pen = canvas.Pen;
    corner.brush = canvas.Brush;
    corner.penPosition = canvas.PenPos();
    corner.drewLine = index > 0; // the first corner only moves the pen
    corner.underMarker.keep(raster, pointMarkerRect(point));
    corner.renewals = renewals;
}

void CornerMarks::takeBack(std::size_t index, TCanvas& canvas, Raster& raster, TPoint point) const noexcept
{
    const Corner& corner = corners_[index];
    if (corner.drewLine) {
        canvas.Pen.Mode = TPenMode::pmNot;
        canvas.MoveTo(corner.penPosition.X, corner.penPosition.Y);
        canvas.LineTo(point.X, point.Y);
    }
    // Must follow the line: inverting afterwards would spoil the pixels just put back.
    corner.underMarker.putBack(raster);
    canvas.Pen = corner.pen;
    canvas.Brush = corner.brush;
    canvas.MoveTo(corner.penPosition.X, corner.penPosition.Y);
}

} // namespace quorvel
