#include "core/redraw/StoredPolygonDrawing.h"

namespace quorvel {

namespace {

// The pen mode and brush the outline is drawn with.
void takeOutlinePen(TCanvas& canvas) noexcept
{
    canvas.Pen.Mode = TPenMode::pmNot;
    canvas.Brush.Style = TBrushStyle::bsClear;
}

} // namespace

void drawStoredPolygon(TCanvas& canvas, std::span<const TPoint> points)
{
    takeOutlinePen(canvas);
    canvas.Polygon(points);
    for (const TPoint& point : points)
        drawPointMarker(canvas, point);
}

void leaveAsDrawn(TCanvas& canvas, std::span<const TPoint> points) noexcept
{
    takeOutlinePen(canvas);
    if (!points.empty())
        takePointMarkerBrush(canvas);
}

} // namespace quorvel
