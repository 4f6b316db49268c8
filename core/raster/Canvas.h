#pragma once

#include "core/raster/Color.h"
#include "store/format/PointReading.h"

#include <climits>
#include <cstdint>
#include <span>

namespace quorvel {

class Graphic;
class TrackedPixels;

enum class TPenMode { pmCopy, pmNot };
enum class TPenStyle { psSolid };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// Wide enough that x - 2 and x + 2 of any 32-bit coordinate fit.
struct TRect {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
};

// The drawing state of one raster and the operations the editor draws with,
// each writing through the raster's guarded rows (TrackedPixels::write and its
// kin). Nothing here fails: pixels outside the raster are skipped, and on an empty
// raster every operation draws nothing. Lines are one pixel wide and solid;
// the editor never changes the pen's colour, width or style.
class TCanvas {
public:
    explicit TCanvas(TrackedPixels& raster) noexcept : raster_(raster) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;

    TPoint PenPos() const noexcept { return penPos_; }

    // Fills Left <= x < Right, Top <= y < Bottom with the brush colour (not with
    // a clear brush). The pen mode does not apply; the pen position stays.
    void FillRect(const TRect& rect);
    void MoveTo(std::int32_t x, std::int32_t y) noexcept { penPos_ = {x, y}; }
    // A line from the pen position to (x, y): start pixel drawn, end pixel not.
    void LineTo(std::int32_t x, std::int32_t y);
    // The closed outline p0 -> p1 -> ... -> p0, each edge drawn on its own like
    // LineTo. The interior is never filled: the editor only draws outlines, with
    // a clear brush. The pen position is neither used nor changed.
    void Polygon(std::span<const TPoint> points);
    // Paints picture with its top-left corner at (x, y); nothing without one.
    // The row clip does not apply.
    void Draw(std::int32_t x, std::int32_t y, Graphic* picture);

    // Limits FillRect, LineTo and Polygon to the rows top <= y < bottom: each
    // draws there exactly the pixels it would draw without the limit. A new
    // canvas draws on every row.
    void setRowClip(std::int64_t top, std::int64_t bottom) noexcept
    {
        clipTop_ = top;
        clipBottom_ = bottom;
    }
    // Every row again, as on a new canvas.
    void clearRowClip() noexcept { setRowClip(kNoClipTop, kNoClipBottom); }

private:
    void line(TPoint from, TPoint to);

    TrackedPixels& raster_;
    TPoint penPos_;
    static constexpr std::int64_t kNoClipTop = INT64_MIN;
    static constexpr std::int64_t kNoClipBottom = INT64_MAX;
    std::int64_t clipTop_ = kNoClipTop;
    std::int64_t clipBottom_ = kNoClipBottom;
};

// The 4 x 4 red square that marks a corner: a solid red brush, then the
// rectangle (x - 2, y - 2, x + 2, y + 2), so the point's own pixel lies in
// the square's lower right quarter.
void drawPointMarker(TCanvas& canvas, TPoint point);
inline constexpr TColor kPointMarkerColor = clRed;
// The brush drawPointMarker sets and leaves.
inline void takePointMarkerBrush(TCanvas& canvas) noexcept
{
    canvas.Brush.Color = kPointMarkerColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
}
inline TRect pointMarkerRect(TPoint point)
{
    return {std::int64_t{point.X} - 2, std::int64_t{point.Y} - 2, std::int64_t{point.X} + 2, std::int64_t{point.Y} + 2};
}

} // namespace quorvel
