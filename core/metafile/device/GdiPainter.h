#pragma once

#include "core/metafile/device/DeviceContext.h"
#include "core/raster/TrackedPixels.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cstdint>

namespace quorvel {

// How large a pen's strokes are on the raster: its width, and a logical
// unit (which geometric pens' user dashes count in), in pixels.
struct StrokeScale {
    double widthPixels = 1;
    double pixelsPerUnit = 1;
};

// Paints on a raster in raster pixels: fills and wide lines through QPainter
// on an image that wraps the raster's own pixels (antialiasing off), and the
// things whose pixel rules the painter does not share with GDI (one-pixel
// lines, raster operations on blocks) by our own loops.
class GdiPainter {
public:
    explicit GdiPainter(TrackedPixels& raster);
    ~GdiPainter();
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    bool canPaint() const noexcept { return painting_; }
    std::int32_t width() const noexcept { return raster_.width(); }
    std::int32_t height() const noexcept { return raster_.height(); }
    // The rows of the whole raster, taken (and so marked) once for the painting.
    const PixelWrite& pixels() const noexcept { return pixels_; }

    // The inside of the figures (all closed), by the state's fill mode.
    void fill(const Figures& figures, const GdiBrush& brush, const DcState& state);
    // The outline of the figures with the state's pen; a width of 1 or less
    // draws one-pixel lines as the canvas does.
    void stroke(const Figures& figures, const DcState& state, const StrokeScale& scale);
    // A filled shape and its outline: the fill leaves out the pixels of a
    // wide outline when drawing them twice would differ from once.
    void fillAndStroke(const Figures& figures, const GdiBrush& brush, const DcState& state, const StrokeScale& scale);
    void fillRegion(const QRegion& region, const GdiBrush& brush, const DcState& state);
    void invertRegion(const QRegion& region, const DcState& state);
    void setPixel(std::int64_t x, std::int64_t y, TColor color, const DcState& state);

    // The painter, set to the state's clipping, for text and images.
    QPainter& painterFor(const DcState& state);
    // The part of the raster that drawing may change: the clipping region, or
    // the whole raster.
    QRegion paintableRegion(const DcState& state) const;

private:
    void applyClip(const DcState& state);
    void setClipRegion(const QRegion& region);
    void setCompositionFor(std::int32_t rop2);
    QBrush qtBrush(const GdiBrush& brush, const DcState& state) const;
    // The brush a pen's lines are painted with: its own, or its colour.
    static GdiBrush penBrush(const GdiPen& pen);
    QImage penBrushTile(const DcState& state) const;
    QPainterPath fillablePath(const Figures& figures, const DcState& state) const;
    QPainterPath widePath(const Figures& figures) const;
    // The pixels a wide outline of the figures covers (before clipping).
    QRegion strokedPixels(const Figures& figures, const DcState& state, const StrokeScale& scale) const;
    void strokeThin(const Figures& figures, const DcState& state, double pixelsPerUnit);

    TrackedPixels& raster_;
    PixelWrite pixels_;
    QImage image_;
    QPainter painter_;
    bool painting_ = false;
    // The clip last given to the painter, when known.
    bool clipKnown_ = false;
    bool clipOn_ = false;
    QRegion clip_;
};

// The painter's path of figures in raster pixels. GDI and the painter's
// aliased fills agree on which pixels an outline takes: those whose top-left
// corner lies inside.
QPainterPath painterPath(const Figures& figures, Qt::FillRule rule);

// A GDI colour (0x00BBGGRR) as the painter takes it.
inline QColor qtColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Whether a hatch style (HS_*) inks pixel (x, y) of its 8 x 8 tile, tiled
// from the raster's origin.
bool hatchInk(std::uint32_t hatch, int x, int y);

// Rop2 applied to one pixel: source is the pen or brush colour.
Pixel applyRop2(std::int32_t rop2, Pixel source, Pixel destination);

} // namespace quorvel
