#pragma once

#include "core/metafile/device/DeviceContext.h"
#include "core/metafile/device/GdiObjects.h"
#include "core/metafile/device/GdiPainter.h"
#include "core/raster/ByteView.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

class TrackedPixels;
struct TextLine;

// A rectangle in logical units as the records give it: two corners, in any
// order.
struct LogicalBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// One run of text, as the text records give it, in logical units.
struct TextRun {
    QPointF reference;
    // UTF-16 text, or (ansi) bytes in the code page of the font's character set.
    std::u16string text;
    bool ansi = false;
    std::string ansiBytes;
    // Advance of each character (each byte of ANSI text) in logical units, or
    // empty for the font's own.
    std::vector<double> advances;
    // Vertical advances too (ETO_PDY).
    std::vector<double> verticalAdvances;
    std::uint32_t options = 0;
    LogicalBox rectangle;
    bool hasRectangle = false;

    void setAnsi(ByteView bytes)
    {
        ansi = true;
        ansiBytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

namespace TextOption {
inline constexpr std::uint32_t Opaque = 0x0002;
inline constexpr std::uint32_t Clipped = 0x0004;
inline constexpr std::uint32_t GlyphIndex = 0x0010;
} // namespace TextOption

// A bitmap record's work: where the source goes in logical units, which part
// of the source, and how it meets the destination.
struct Blit {
    LogicalBox destination; // left, top, and right = left + width, bottom = top + height
    double sourceX = 0;
    double sourceY = 0;
    double sourceWidth = 0;
    double sourceHeight = 0;
    std::uint32_t rop3 = 0x00CC0020; // SRCCOPY
    // For ALPHABLEND: constant alpha and whether the source has its own.
    bool alphaBlend = false;
    std::uint8_t constantAlpha = 255;
    bool sourceAlpha = false;
    // For TRANSPARENTBLT: source pixels of this colour are left out.
    bool transparent = false;
    TColor transparentColor = 0;
};

// Device-context state, object table, path and drawing of one playback, in
// the terms GDI uses: the record readers call these with logical units.
class Gdi {
public:
    static constexpr std::size_t kMaxSaveDepth = 1024;
    static constexpr std::size_t kMaxPathPoints = std::size_t{1} << 22;

    // deviceToRaster maps device units to raster pixels; metrics serve the
    // fixed mapping modes.
    Gdi(TrackedPixels& raster, const QTransform& deviceToRaster, DeviceMetrics metrics, std::size_t handleSlots);

    DcState& state() noexcept { return state_; }
    ObjectTable& objects() noexcept { return objects_; }

    // Mapping.
    void setMapMode(std::int32_t mode);
    void setWindowOrg(QPointF origin);
    void setWindowExt(QPointF extent);
    void setViewportOrg(QPointF origin);
    void setViewportExt(QPointF extent);
    void offsetWindowOrg(QPointF offset);
    void offsetViewportOrg(QPointF offset);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& transform);
    void modifyWorldTransform(const QTransform& transform, std::uint32_t mode);
    void saveDc();
    void restoreDc(std::int32_t which);

    // Objects.
    void select(const GdiObject& object);
    void selectStock(std::uint32_t index);

    // Drawing.
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void polyline(std::span<const QPointF> points);
    void polylineTo(std::span<const QPointF> points);
    void polygon(std::span<const QPointF> points);
    void polyPolygon(const std::vector<std::vector<QPointF>>& polygons);
    void polyPolyline(const std::vector<std::vector<QPointF>>& polylines);
    void polyBezier(std::span<const QPointF> points);
    void polyBezierTo(std::span<const QPointF> points);
    void rectangle(const LogicalBox& box);
    void roundRect(const LogicalBox& box, QPointF corner);
    void ellipse(const LogicalBox& box);
    enum class ArcKind { Arc, Chord, Pie, ArcTo };
    void arc(ArcKind kind, const LogicalBox& box, QPointF start, QPointF end);
    void angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF point, TColor color);

    // Paths.
    void beginPath();
    void endPath();
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void widenPath();
    void selectClipPath(std::int32_t mode);

    // Clipping. Device regions are in device units.
    void intersectClipRect(const LogicalBox& box);
    void excludeClipRect(const LogicalBox& box);
    void selectClipRegion(const QRegion* deviceRegion, std::int32_t mode);
    void selectLogicalClipRegion(const QRegion& logicalRegion);
    void offsetClipRegion(QPointF offset);

    // Regions given in logical units.
    void fillRegion(const QRegion& logicalRegion, const GdiBrush& brush);
    void frameRegion(const QRegion& logicalRegion, const GdiBrush& brush, QPointF stroke);
    void invertRegion(const QRegion& logicalRegion);
    void paintRegion(const QRegion& logicalRegion);

    // Text and bitmaps.
    void textOut(const TextRun& run);
    // A raster operation over the destination; source may be null when the
    // operation does not use it. Under a mapping that turns or shears, the
    // destination rectangle's image, a parallelogram, takes the operation.
    void blit(const Blit& blit, const QImage* source);
    // GRADIENTFILL rectangles and triangles, in logical units with 16-bit
    // colour channels.
    struct GradientVertex {
        QPointF point;
        std::uint16_t red = 0, green = 0, blue = 0;
    };
    void gradientRectangle(const GradientVertex& a, const GradientVertex& b, bool vertical);
    void gradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c);

    // Logical units to raster pixels.
    const QTransform& toRaster();
    QPointF map(QPointF logical) { return toRaster().map(logical); }

private:
    void invalidate() noexcept { mappingValid_ = false; }
    double penWidthPixels();
    StrokeScale strokeScale();
    // The state that lines are drawn with: a pen of a solid hatch style takes
    // the text or background colour current now as its colour.
    const DcState& strokeState();
    // A shape: into the open path, or filled and outlined now.
    void draw(Figures figures, bool fill);
    // A shape from the current position: it continues the path's open
    // figure, or is outlined now.
    void drawFromCurrent(Figure figure);
    void appendToPath(Figures figures, bool continuesFigure);
    void strokeNow(const Figures& figures);
    // The path with every figure closed, as fills take it.
    Figures closedPath() const;
    void combineClip(const QRegion& region, std::int32_t mode);
    QRegion rasterRegion(const LogicalBox& box);
    QRegion logicalRegionToRaster(const QRegion& region);
    Figure mapFigure(std::span<const QPointF> points, bool closed);
    // The parts of at least two points, each a figure.
    Figures mapFigures(const std::vector<std::vector<QPointF>>& parts, bool closed);
    Figures boxFigure(const LogicalBox& box);
    std::vector<QPointF> arcPoints(const LogicalBox& box, QPointF start, QPointF end);
    // Bézier segments from start, three control points each.
    Figure bezierFigure(QPointF start, std::span<const QPointF> controls);
    // Text (GdiText.cpp): the start of its baseline, which moves the current
    // position when the text alignment says so; nothing when it lies beyond
    // any number.
    std::optional<QPointF> textBaseline(const TextRun& run, const TextLine& line);
    void drawTextLine(const TextRun& run, const TextLine& line, QPointF baseline);

    GdiPainter painter_;
    QTransform deviceToRaster_;
    DeviceMetrics metrics_;
    ObjectTable objects_;
    DcState state_;
    std::vector<DcState> saved_;
    QTransform toRaster_;
    bool mappingValid_ = false;

    // The path: its figures in raster pixels while it is being defined and
    // after, until a path record uses it up.
    bool pathOpen_ = false;
    Figures path_;
    bool pathFigureOpen_ = false;
    std::size_t pathPoints_ = 0;
};

} // namespace quorvel
