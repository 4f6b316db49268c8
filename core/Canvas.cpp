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
    const std::int64_t top = std::max<std::int64_t>(rect.Top, 0);
    const std::int64_t right = std::min<std::int64_t>(rect.Right, raster_.width());
    const std::int64_t bottom = std::min<std::int64_t>(rect.Bottom, raster_.height());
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
        line(points[i], points[(i + 1) % points.size()]);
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
    if (raster_.isEmpty())
        return;
    const LineWalk walk(from, to);
    if (Pen.Mode == TPenMode::pmNot) {
        walk.walk(raster_.pixels(), raster_.width(), raster_.height(), [](Pixel& p) { p ^= kInvertMask; });
    } else {
        const Pixel colour = pixelFromColor(Pen.Color);
        walk.walk(raster_.pixels(), raster_.width(), raster_.height(), [colour](Pixel& p) { p = colour; });
    }
}

void drawPointMarker(TCanvas& canvas, TPoint point)
{
    canvas.Brush.Color = kPointMarkerColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(pointMarkerRect(point));
}

} // namespace quorvel
