#include "core/raster/Canvas.h"

#include "core/raster/Graphic.h"
#include "core/raster/LineWalk.h"
#include "core/raster/TrackedPixels.h"

#include <algorithm>
#include <cmath>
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
    const PixelWrite rows = raster_.write(left, top, right, bottom);
    const Pixel colour = pixelFromColor(Brush.Color);
    for (std::int64_t y = top; y < bottom; ++y) {
        Pixel* row = rows.row(y);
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
        // The picture writes, and so marks, the raster itself.
        picture->paint(raster_);
        return;
    }
    // Elsewhere than the origin: paint at the picture's size, then copy the part
    // that falls inside this raster.
    TrackedPixels painted(width, height);
    picture->paint(painted);
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, raster_.width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, raster_.height());
    if (left >= right || top >= bottom)
        return;
    const PixelWrite rows = raster_.write(left, top, right, bottom);
    for (std::int64_t row = top; row < bottom; ++row) {
        const Pixel* from = painted.scanLine(static_cast<std::int32_t>(row - y)) + (left - x);
        std::copy(from, from + (right - left), rows.row(row) + left);
    }
}

namespace {

// Tells mark(left, top, right, bottom) every pixel a line may draw on the rows
// top <= y < bottom of a raster width pixels wide, in pieces no longer than a tile along the line, each piece by its
// bounding box widened for the rounding of the walk: a long slanted line keeps the tiles it crosses, not every tile of
// its bounding box. The line is first cut to the raster, since its ends may lie billions of pixels away.
template <typename Mark>
void markAlongLine(Mark&& mark, std::int64_t width, TPoint from, TPoint to, std::int64_t top, std::int64_t bottom)
{
    // Most lines the editor draws are short: within a tile's length, their
    // bounding box is the piece, and no clipping is needed for it.
    const std::int64_t spanX = std::abs(std::int64_t{to.X} - from.X);
    const std::int64_t spanY = std::abs(std::int64_t{to.Y} - from.Y);
    if (spanX <= OriginalTiles::kTileSide && spanY <= OriginalTiles::kTileSide) {
        mark(std::min(from.X, to.X) - 1, std::max<std::int64_t>(std::min(from.Y, to.Y) - 1, top),
             std::int64_t{std::max(from.X, to.X)} + 2,
             std::min<std::int64_t>(std::int64_t{std::max(from.Y, to.Y)} + 2, bottom));
        return;
    }
    const double dx = double(to.X) - from.X;
    const double dy = double(to.Y) - from.Y;
    // The part of the line, as t from 0 at from to 1 at to, inside the rows and
    // columns with a pixel to spare (Liang and Barsky's clip).
    double enter = 0.0;
    double leave = 1.0;
    const auto clip = [&](double towards, double room) {
        if (towards == 0.0)
            return room >= 0.0;
        const double t = room / towards;
        if (towards < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!clip(-dx, from.X + 1.0) || !clip(dx, double(width) + 1.0 - from.X) || !clip(-dy, from.Y - (top - 1.0))
        || !clip(dy, bottom + 1.0 - from.Y))
        return;
    const double along = std::max(std::abs(dx), std::abs(dy)) * (leave - enter);
    const auto pieces = std::max<std::int64_t>(1, std::int64_t(along / OriginalTiles::kTileSide) + 1);
    double x0 = from.X + dx * enter;
    double y0 = from.Y + dy * enter;
    for (std::int64_t piece = 1; piece <= pieces; ++piece) {
        const double t = enter + (leave - enter) * double(piece) / double(pieces);
        const double x1 = from.X + dx * t;
        const double y1 = from.Y + dy * t;
        mark(std::int64_t(std::floor(std::min(x0, x1))) - 2,
             std::max(std::int64_t(std::floor(std::min(y0, y1))) - 2, top),
             std::int64_t(std::ceil(std::max(x0, x1))) + 3,
             std::min(std::int64_t(std::ceil(std::max(y0, y1))) + 3, bottom));
        x0 = x1;
        y0 = y1;
    }
}

} // namespace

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
    const PixelWrite rows = raster_.writeAlong([&](auto&& mark) { markAlongLine(mark, width, from, to, top, bottom); });
    const auto draw = [&](auto apply) {
        const auto inside = [&](TPoint p) { return p.X >= 0 && p.X < width && p.Y >= top && p.Y < bottom; };
        // Most lines lie wholly inside, and then need no clipping at all.
        if (inside(from) && inside(to))
            LineWalk::walkInside(rows.firstRow(), width, from, to, apply);
        else
            LineWalk(from, to).walkRows(rows.firstRow(), width, top, bottom, apply);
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
    takePointMarkerBrush(canvas);
    canvas.FillRect(pointMarkerRect(point));
}

} // namespace quorvel
