#include "core/Canvas.h"

#include "core/Graphic.h"
#include "core/LineWalk.h"
#include "core/Raster.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {

void TCanvas::FillRect(const TRect& rect)
{
    if (Brush.Style == TBrushStyle::bsClear || raster_.isEmpty())
        return;
    const std::int64_t left = std::max<std::int64_t>(rect.Left, 0);
    const std::int64_t top = std::max({rect.Top, clipTop_, std::int64_t{0}});
    const std::int64_t right = std::min<std::int64_t>(rect.Right, raster_.width());
    const std::int64_t bottom = std::min({rect.Bottom, clipBottom_, std::int64_t{raster_.height()}});
    if (left >= right || top >= bottom)
        return;
    const Pixel colour = pixelFromColor(Brush.Color);
    for (std::int64_t y = top; y < bottom; ++y) {
        Pixel* row = raster_.scanLine(static_cast<std::int32_t>(y));
        std::fill(row + left, row + right, colour);
    }
}

void TCanvas::LineTo(std::int32_t x, std::int32_t y)
{
    line(penPos_, {x, y});
    penPos_ = {x, y};
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.size() < 2)
        return;
    for (std::size_t i = 0; i < points.size(); ++i)
        line(points[i], i + 1 < points.size() ? points[i + 1] : points[0]);
}

void TCanvas::Draw(std::int32_t x, std::int32_t y, Graphic* picture)
{
    if (picture == nullptr || raster_.isEmpty())
        return;
    const std::int32_t width = picture->width();
    const std::int32_t height = picture->height();
    if (width <= 0 || height <= 0)
        return;
    if (x == 0 && y == 0) {
        picture->paint(raster_);
        return;
    }
    // Elsewhere than the origin: paint at the picture's size, then copy the part
    // that falls inside this raster.
    Raster painted(width, height);
    picture->paint(painted);
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, raster_.width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, raster_.height());
    for (std::int64_t row = top; row < bottom; ++row) {
        const Pixel* from = painted.scanLine(static_cast<std::int32_t>(row - y)) + (left - x);
        std::copy(from, from + (right - left), raster_.scanLine(static_cast<std::int32_t>(row)) + left);
    }
}

void TCanvas::line(TPoint from, TPoint to)
{
    const std::int64_t width = raster_.width();
    const std::int64_t top = std::max<std::int64_t>(clipTop_, 0);
    const std::int64_t bottom = std::min<std::int64_t>(clipBottom_, raster_.height());
    if (raster_.isEmpty() || top >= bottom)
        return;
    // A line lies between its ends: with both on one side of the rows or
    // columns drawn on, it has no pixel there.
    if (std::max(from.Y, to.Y) < top || std::min(from.Y, to.Y) >= bottom || std::max(from.X, to.X) < 0
        || std::min(from.X, to.X) >= width)
        return;
    const auto draw = [&](auto apply) {
        const auto inside = [&](TPoint p) { return p.X >= 0 && p.X < width && p.Y >= top && p.Y < bottom; };
        // Most lines lie wholly inside, and then need no clipping at all.
        if (inside(from) && inside(to))
            LineWalk::walkInside(raster_.pixels(), width, from, to, apply);
        else
            LineWalk(from, to).walkRows(raster_.pixels(), width, top, bottom, apply);
    };
    if (Pen.Mode == TPenMode::pmNot) {
        draw([](Pixel& p) { p ^= kInvertMask; });
    } else {
        const Pixel colour = pixelFromColor(Pen.Color);
        draw([colour](Pixel& p) { p = colour; });
    }
}

void drawPointMarker(TCanvas& canvas, TPoint point)
{
    canvas.Brush.Color = kPointMarkerColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(pointMarkerRect(point));
}

void drawStoredPolygon(TCanvas& canvas, std::span<const TPoint> points)
{
    canvas.Pen.Mode = TPenMode::pmNot;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Polygon(points);
    for (const TPoint& point : points)
        drawPointMarker(canvas, point);
}

} // namespace quorvel
