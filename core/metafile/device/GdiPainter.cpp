#include "core/metafile/device/GdiPainter.h"

#include "core/metafile/device/FigureClipping.h"
#include "core/metafile/device/GdiGeometry.h"
#include "core/metafile/device/PenDashes.h"

#include "core/raster/LineWalk.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel {

namespace {

// How far outside the raster figures may reach before they are cut: far
// enough that no visible edge moves, near enough for the painter's fixed-point
// coordinates and for 32-bit line ends.
constexpr double kMargin = 1 << 20;
constexpr double kLineLimit = 1 << 30;

bool outside(QPointF p, double low, double highX, double highY)
{
    return p.x() < low || p.y() < low || p.x() > highX || p.y() > highY;
}

TPoint rounded(QPointF p)
{
    return {static_cast<std::int32_t>(std::floor(p.x() + 0.5)), static_cast<std::int32_t>(std::floor(p.y() + 0.5))};
}

QImage hatchImage(std::uint32_t hatch, QRgb ink, QRgb paper)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, hatchInk(hatch, x, y) ? ink : paper);
    }
    return image;
}

} // namespace

bool hatchInk(std::uint32_t hatch, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case 0: return y == 3;                // horizontal
    case 1: return x == 4;                // vertical
    case 2: return x == y;                // down from left to right
    case 3: return x == 7 - y;            // up from left to right
    case 4: return x == 4 || y == 3;      // cross
    default: return x == y || x == 7 - y; // diagonal cross
    }
}

Pixel applyRop2(std::int32_t rop2, Pixel s, Pixel d)
{
    Pixel r = s;
    switch (rop2) {
    case Rop2::Black: r = 0; break;
    case Rop2::NotMergePen: r = ~(s | d); break;
    case Rop2::MaskNotPen: r = ~s & d; break;
    case Rop2::NotCopyPen: r = ~s; break;
    case Rop2::MaskPenNot: r = s & ~d; break;
    case Rop2::Not: r = ~d; break;
    case Rop2::XorPen: r = s ^ d; break;
    case Rop2::NotMaskPen: r = ~(s & d); break;
    case Rop2::MaskPen: r = s & d; break;
    case Rop2::NotXorPen: r = ~(s ^ d); break;
    case Rop2::Nop: r = d; break;
    case Rop2::MergeNotPen: r = ~s | d; break;
    case Rop2::MergePenNot: r = s | ~d; break;
    case Rop2::MergePen: r = s | d; break;
    case Rop2::White: r = 0xFFFFFFFF; break;
    default: r = s; break;
    }
    return r | 0xFF000000u;
}

QPainterPath painterPath(const Figures& figures, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const Figure& figure : figures) {
        if (figure.points.size() < 2)
            continue;
        path.moveTo(figure.points[0]);
        for (std::size_t i = 1; i < figure.points.size(); ++i)
            path.lineTo(figure.points[i]);
        if (figure.closed)
            path.closeSubpath();
    }
    return path;
}

namespace {

// A vertex of the path GDI fills for figures: on a whole device pixel, and
// each pixel filled when its centre lies inside. Qt's centres lie half a
// pixel further on than GDI's, hence the shift: a shade under half a pixel,
// so that a centre on a left or top edge is inside and one on a right or
// bottom edge is not, as in GDI. Outlines drawn with one-pixel lines from the
// same rounded vertices then frame the fill, never leaving a filled pixel
// outside them.
QPointF fillVertex(QPointF p)
{
    constexpr double kShift = 0.5 - 1.0 / 64;
    return QPointF(std::floor(p.x() + 0.5) + kShift, std::floor(p.y() + 0.5) + kShift);
}

// The figures that can be drawn (at least minimumPoints points, all finite),
// each that reaches far outside the raster cut at its margin: as a polygon
// (its fill kept) for fills, else into its visible segments.
Figures cutToMargin(const Figures& figures, std::size_t minimumPoints, bool asPolygons, double highX, double highY)
{
    Figures safe;
    for (const Figure& figure : figures) {
        if (figure.points.size() < minimumPoints || !std::all_of(figure.points.begin(), figure.points.end(), finite))
            continue;
        const bool far = std::any_of(figure.points.begin(), figure.points.end(),
                                     [&](QPointF p) { return outside(p, -kMargin, highX, highY); });
        if (!far) {
            safe.push_back(asPolygons ? Figure{figure.points, true} : figure);
        } else if (asPolygons) {
            safe.push_back({clipPolygon(figure.points, -kMargin, highX, highY), true});
        } else {
            const std::size_t n = figure.points.size();
            const std::size_t segments = figure.closed ? n : n - 1;
            for (std::size_t i = 0; i < segments; ++i) {
                const auto part
                    = clipSegment(figure.points[i], figure.points[(i + 1) % n], -kMargin, std::max(highX, highY));
                if (part)
                    safe.push_back({{part->first, part->second}, false});
            }
        }
    }
    return safe;
}

// The painter's pen for a wide GDI pen: its caps, joins and dashes; its
// brush is set apart.
QPen widePen(const GdiPen& pen, double widthPixels, double pixelsPerUnit, double miterLimit)
{
    QPen qpen(qtColor(pen.color));
    qpen.setWidthF(std::min(widthPixels, 2 * kMargin));
    switch (pen.style & PenStyle::EndCapMask) {
    case PenStyle::EndCapSquare: qpen.setCapStyle(Qt::SquareCap); break;
    case PenStyle::EndCapFlat: qpen.setCapStyle(Qt::FlatCap); break;
    default: qpen.setCapStyle(Qt::RoundCap); break;
    }
    switch (pen.style & PenStyle::JoinMask) {
    case PenStyle::JoinBevel: qpen.setJoinStyle(Qt::BevelJoin); break;
    case PenStyle::JoinMiter: qpen.setJoinStyle(Qt::MiterJoin); break;
    default: qpen.setJoinStyle(Qt::RoundJoin); break;
    }
    qpen.setMiterLimit(miterLimit);
    // The painter counts dashes in pen widths.
    const std::vector<double> dashes = wideDashes(pen, widthPixels, pixelsPerUnit);
    if (!dashes.empty()) {
        QList<qreal> pattern;
        for (double length : dashes)
            pattern.push_back(length / qpen.widthF());
        qpen.setDashPattern(pattern);
    }
    return qpen;
}

// Whether drawing a pixel twice with this operation differs from drawing it
// once: the operations that read the pixel they draw over.
bool readsDestination(std::int32_t rop2)
{
    switch (rop2) {
    case Rop2::Black:
    case Rop2::NotCopyPen:
    case Rop2::Nop:
    case Rop2::CopyPen:
    case Rop2::White: return false;
    default: return rop2 >= Rop2::Black && rop2 <= Rop2::White;
    }
}

// The colour a thin line of a pen puts on a pixel: the pen's colour, or its
// brush's tile there, tiled from the raster's origin (nothing where the
// tile is clear).
class PenInk {
public:
    PenInk(const QImage& tile, Pixel color)
        : tile_(tile.isNull() ? tile : tile.convertToFormat(QImage::Format_ARGB32)), color_(color)
    {
    }
    std::optional<Pixel> at(std::int64_t x, std::int64_t y) const
    {
        if (tile_.isNull())
            return color_;
        const QRgb rgb = tile_.pixel(static_cast<int>(x % tile_.width()), static_cast<int>(y % tile_.height()));
        if (qAlpha(rgb) == 0)
            return std::nullopt;
        return Pixel{rgb | 0xFF000000u};
    }

private:
    QImage tile_;
    Pixel color_;
};

} // namespace

GdiPainter::GdiPainter(TrackedPixels& raster) : raster_(raster), pixels_(raster.writeAll())
{
    // The image needs its row length in an int; a raster too wide for that
    // (only possible one row high) gets no painting.
    if (raster.isEmpty() || raster.width() > (1 << 28))
        return;
    image_ = QImage(reinterpret_cast<uchar*>(pixels_.firstRow()), raster.width(), raster.height(),
                    static_cast<qsizetype>(raster.width()) * 4, QImage::Format_RGB32);
    if (image_.isNull() || !painter_.begin(&image_))
        return;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painting_ = true;
}

GdiPainter::~GdiPainter()
{
    if (painting_)
        painter_.end();
}

QRegion GdiPainter::paintableRegion(const DcState& state) const
{
    const QRegion all(0, 0, raster_.width(), raster_.height());
    return state.clipped ? state.clip.intersected(all) : all;
}

void GdiPainter::setClipRegion(const QRegion& region)
{
    // Qt 6.4's raster painter, once its clipping was turned off, takes a
    // region of more than one rectangle without clipping to it: clipping is
    // turned on first.
    painter_.setClipping(true);
    painter_.setClipRegion(region);
}

void GdiPainter::applyClip(const DcState& state)
{
    // A new clip region makes the painter rebuild its clip data, at a cost in
    // the raster's height; most records keep the clip of the one before.
    if (clipKnown_ && clipOn_ == state.clipped && (!state.clipped || clip_ == state.clip))
        return;
    if (state.clipped)
        setClipRegion(state.clip);
    else
        painter_.setClipping(false);
    clipKnown_ = true;
    clipOn_ = state.clipped;
    clip_ = state.clip;
}

void GdiPainter::setCompositionFor(std::int32_t rop2)
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop2) {
    case Rop2::Black: mode = QPainter::RasterOp_ClearDestination; break;
    case Rop2::NotMergePen: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case Rop2::MaskNotPen: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case Rop2::NotCopyPen: mode = QPainter::RasterOp_NotSource; break;
    case Rop2::MaskPenNot: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case Rop2::Not: mode = QPainter::RasterOp_NotDestination; break;
    case Rop2::XorPen: mode = QPainter::RasterOp_SourceXorDestination; break;
    case Rop2::NotMaskPen: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case Rop2::MaskPen: mode = QPainter::RasterOp_SourceAndDestination; break;
    case Rop2::NotXorPen: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case Rop2::MergeNotPen: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case Rop2::MergePenNot: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case Rop2::MergePen: mode = QPainter::RasterOp_SourceOrDestination; break;
    case Rop2::White: mode = QPainter::RasterOp_SetDestination; break;
    default: break;
    }
    painter_.setCompositionMode(mode);
}

QBrush GdiPainter::qtBrush(const GdiBrush& brush, const DcState& state) const
{
    switch (brush.style) {
    case BrushStyle::Hatched: {
        const QRgb ink = qtColor(brush.color).rgb();
        const QRgb paper = state.bkMode == BkMode::Opaque ? qtColor(state.bkColor).rgb() : 0;
        return QBrush(hatchImage(brush.hatch, ink, paper));
    }
    case BrushStyle::Pattern: {
        if (!brush.pattern || brush.pattern->isNull())
            return QBrush(qtColor(brush.color));
        if (!brush.monochrome)
            return QBrush(*brush.pattern);
        // Clear bits in the text colour, set bits in the background colour.
        QImage image = brush.pattern->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = qtColor(state.textColor).rgb();
        const QRgb paper = qtColor(state.bkColor).rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) == 0 ? ink : paper;
        }
        return QBrush(image);
    }
    default: return QBrush(qtColor(currentColor(brush.colorSource, brush.color, state)));
    }
}

QPainterPath GdiPainter::fillablePath(const Figures& figures, const DcState& state) const
{
    Figures safe = cutToMargin(figures, 3, true, raster_.width() + kMargin, raster_.height() + kMargin);
    for (Figure& figure : safe)
        std::transform(figure.points.begin(), figure.points.end(), figure.points.begin(), fillVertex);
    return painterPath(safe, state.polyFillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void GdiPainter::fill(const Figures& figures, const GdiBrush& brush, const DcState& state)
{
    if (!painting_ || brush.style == BrushStyle::Null || state.rop2 == Rop2::Nop)
        return;
    const QPainterPath path = fillablePath(figures, state);
    if (path.isEmpty())
        return;
    applyClip(state);
    setCompositionFor(state.rop2);
    painter_.fillPath(path, qtBrush(brush, state));
}

void GdiPainter::fillAndStroke(const Figures& figures, const GdiBrush& brush, const DcState& state,
                               const StrokeScale& scale)
{
    // An operation that reads the pixel would take the border's pixels twice
    // where the fill reaches under a wide border: the fill leaves them to it.
    const bool wide = !state.pen.cosmetic && scale.widthPixels > 1.5;
    const bool penDraws = (state.pen.style & PenStyle::StyleMask) != PenStyle::Null;
    if (!painting_ || !wide || !penDraws || !readsDestination(state.rop2) || brush.style == BrushStyle::Null) {
        fill(figures, brush, state);
        stroke(figures, state, scale);
        return;
    }
    const QPainterPath path = fillablePath(figures, state);
    if (!path.isEmpty()) {
        // A clip that the painter had turned off stays off when given a new
        // region, unless clipping is turned on first.
        setClipRegion(paintableRegion(state).subtracted(strokedPixels(figures, state, scale)));
        clipKnown_ = false;
        setCompositionFor(state.rop2);
        painter_.fillPath(path, qtBrush(brush, state));
    }
    stroke(figures, state, scale);
}

void GdiPainter::stroke(const Figures& figures, const DcState& state, const StrokeScale& scale)
{
    const GdiPen& pen = state.pen;
    if (!painting_ || (pen.style & PenStyle::StyleMask) == PenStyle::Null || state.rop2 == Rop2::Nop)
        return;
    if (pen.cosmetic || !(scale.widthPixels > 1.5)) {
        strokeThin(figures, state, scale.pixelsPerUnit);
        return;
    }
    const QPainterPath path = widePath(figures);
    QPen qpen = widePen(pen, scale.widthPixels, scale.pixelsPerUnit, state.miterLimit);
    if (pen.brush)
        qpen.setBrush(qtBrush(penBrush(pen), state));
    applyClip(state);
    setCompositionFor(state.rop2);
    painter_.strokePath(path, qpen);
}

QPainterPath GdiPainter::widePath(const Figures& figures) const
{
    // Each figure as a painter path; a figure that reaches far outside is
    // cut into its visible segments first.
    const Figures safe = cutToMargin(figures, 1, false, raster_.width() + kMargin, raster_.height() + kMargin);
    return painterPath(safe, Qt::WindingFill);
}

QRegion GdiPainter::strokedPixels(const Figures& figures, const DcState& state, const StrokeScale& scale) const
{
    // The wide stroke painted alone on a mask over its part of the raster,
    // by the same painter rules, so the same pixels.
    const QPainterPath path = widePath(figures);
    const QPen qpen = widePen(state.pen, scale.widthPixels, scale.pixelsPerUnit, state.miterLimit);
    const double reach = qpen.widthF() * std::max(2.0, state.miterLimit) + 2;
    const QRect area = path.controlPointRect()
                           .adjusted(-reach, -reach, reach, reach)
                           .toAlignedRect()
                           .intersected(QRect(0, 0, raster_.width(), raster_.height()));
    if (area.isEmpty())
        return {};
    // Up to a second raster's worth beside the raster.
    TrackedPixels::requireRoom(raster_.width(), raster_.height(),
                               std::uint64_t(area.width()) * std::uint64_t(area.height()) * sizeof(Pixel));
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return {};
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-area.left(), -area.top());
    painter.strokePath(path, qpen);
    painter.end();
    std::vector<QRect> runs;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width();) {
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && qAlpha(row[x]) != 0)
                ++x;
            runs.emplace_back(area.left() + start, area.top() + y, x - start, 1);
        }
    }
    // Runs found row by row, left to right and apart, are already in the
    // region's own order.
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

GdiBrush GdiPainter::penBrush(const GdiPen& pen)
{
    if (pen.brush)
        return *pen.brush;
    GdiBrush brush;
    brush.color = pen.color;
    return brush;
}

void GdiPainter::strokeThin(const Figures& figures, const DcState& state, double pixelsPerUnit)
{
    const Pixel paper = pixelFromColor(state.bkColor);
    const bool opaqueGaps = state.bkMode == BkMode::Opaque;
    const std::int32_t rop2 = state.rop2;
    const DashCycle dashes(thinDashes(state.pen, pixelsPerUnit));
    const PenInk ink(state.pen.brush ? penBrushTile(state) : QImage(), pixelFromColor(state.pen.color));

    Pixel* pixels = pixels_.firstRow();
    const std::int64_t width = raster_.width();
    const std::int64_t height = raster_.height();
    const QRegion clip = paintableRegion(state);
    const bool rectangular = clip.rectCount() <= 1;
    const QRect clipRect = clip.boundingRect();
    const auto visible = [&](std::int64_t offset) {
        if (!state.clipped)
            return true;
        const QPoint point(static_cast<int>(offset % width), static_cast<int>(offset / width));
        return rectangular ? clipRect.contains(point) : clip.contains(point);
    };

    for (const Figure& figure : figures) {
        const std::size_t n = figure.points.size();
        if (n < 2 || !std::all_of(figure.points.begin(), figure.points.end(), finite))
            continue;
        std::int64_t phase = 0;
        const std::size_t segments = figure.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            QPointF a = figure.points[i];
            QPointF b = figure.points[(i + 1) % n];
            if (outside(a, -kLineLimit, kLineLimit, kLineLimit) || outside(b, -kLineLimit, kLineLimit, kLineLimit)) {
                const auto part = clipSegment(a, b, -kLineLimit, kLineLimit);
                if (!part)
                    continue;
                std::tie(a, b) = *part;
            }
            const TPoint from = rounded(a);
            const TPoint to = rounded(b);
            const LineWalk walk(from, to);
            walk.walk(pixels, width, height, [&](Pixel& p, std::int64_t step) {
                const bool drawn = dashes.inDash(phase + step);
                const std::int64_t offset = &p - pixels;
                if ((!drawn && !opaqueGaps) || !visible(offset))
                    return;
                if (!drawn) {
                    p = applyRop2(rop2, paper, p);
                } else if (const auto source = ink.at(offset % width, offset / width)) {
                    p = applyRop2(rop2, *source, p);
                }
            });
            phase += std::max(std::abs(std::int64_t{to.X} - from.X), std::abs(std::int64_t{to.Y} - from.Y));
        }
    }
}

QImage GdiPainter::penBrushTile(const DcState& state) const
{
    return qtBrush(penBrush(state.pen), state).textureImage();
}

void GdiPainter::fillRegion(const QRegion& region, const GdiBrush& brush, const DcState& state)
{
    if (!painting_ || brush.style == BrushStyle::Null || region.isEmpty())
        return;
    setClipRegion(paintableRegion(state).intersected(region));
    clipKnown_ = false;
    setCompositionFor(state.rop2);
    painter_.fillRect(region.boundingRect(), qtBrush(brush, state));
}

void GdiPainter::invertRegion(const QRegion& region, const DcState& state)
{
    if (!painting_)
        return;
    for (const QRect& rect : paintableRegion(state).intersected(region)) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* row = pixels_.row(y);
            for (int x = rect.left(); x <= rect.right(); ++x)
                row[x] ^= kInvertMask;
        }
    }
}

void GdiPainter::setPixel(std::int64_t x, std::int64_t y, TColor color, const DcState& state)
{
    if (x < 0 || y < 0 || x >= raster_.width() || y >= raster_.height())
        return;
    if (state.clipped && !state.clip.contains(QPoint(static_cast<int>(x), static_cast<int>(y))))
        return;
    pixels_.row(y)[x] = pixelFromColor(color);
}

QPainter& GdiPainter::painterFor(const DcState& state)
{
    applyClip(state);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return painter_;
}

} // namespace quorvel
