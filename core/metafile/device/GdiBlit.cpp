// Bitmap records and gradient fills: our own loops over the destination
// pixels, since GDI's raster operations combine brush, source and destination
// bit by bit in ways the painter does not offer.
#include "core/metafile/device/Gdi.h"

#include "core/metafile/device/GdiGeometry.h"
#include "core/raster/PixelWrite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

// A ternary raster operation's index (the third byte of the code): bit
// (p << 2 | s << 1 | d) of it is the result for those three input bits.
Pixel applyRop3(std::uint8_t index, Pixel p, Pixel s, Pixel d)
{
    switch (index) {
    case 0xCC: return s;          // SRCCOPY
    case 0xEE: return s | d;      // SRCPAINT
    case 0x88: return s & d;      // SRCAND
    case 0x66: return s ^ d;      // SRCINVERT
    case 0x44: return s & ~d;     // SRCERASE
    case 0x33: return ~s;         // NOTSRCCOPY
    case 0xBB: return ~s | d;     // MERGEPAINT
    case 0xC0: return p & s;      // MERGECOPY
    case 0xF0: return p;          // PATCOPY
    case 0x5A: return p ^ d;      // PATINVERT
    case 0x55: return ~d;         // DSTINVERT
    case 0x00: return 0;          // BLACKNESS
    case 0xFF: return 0xFFFFFFFF; // WHITENESS
    case 0xAA: return d;
    default: break;
    }
    Pixel result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (((index >> bit) & 1) == 0)
            continue;
        result |= ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
    }
    return result;
}

bool usesSource(std::uint8_t index) { return (((index >> 2) ^ index) & 0x33) != 0; }

std::uint8_t channel(Pixel p, int shift) { return static_cast<std::uint8_t>((p >> shift) & 0xFF); }

// A source pixel over a destination pixel with the source's own alpha
// (premultiplied, as AlphaBlend takes it) and a constant alpha.
Pixel blend(Pixel s, Pixel d, std::uint32_t constantAlpha, bool sourceAlpha)
{
    const std::uint32_t sa = sourceAlpha ? channel(s, 24) : 255;
    const std::uint32_t keep = 255 * 255 - sa * constantAlpha; // of 255 * 255
    Pixel result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t value = (channel(s, shift) * constantAlpha * 255 + channel(d, shift) * keep) / (255 * 255);
        result |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return result;
}

// Pixels from (left, top) to (right, bottom) inclusive, kept within reach of
// any raster.
QRect reachablePixels(double left, double top, double right, double bottom)
{
    return QRect(QPoint(int(std::clamp(left, -1.0, 1e9)), int(std::clamp(top, -1.0, 1e9))),
                 QPoint(int(std::clamp(right, -2.0, 1e9)), int(std::clamp(bottom, -2.0, 1e9))));
}

// Two corners on the raster, each rounded to a pixel; nothing when either
// lies beyond any number.
struct PixelCorners {
    double x0, y0, x1, y1;
};

std::optional<PixelCorners> pixelCorners(QPointF a, QPointF b)
{
    if (!finite(a) || !finite(b))
        return std::nullopt;
    return PixelCorners{std::floor(a.x() + 0.5), std::floor(a.y() + 0.5), std::floor(b.x() + 0.5),
                        std::floor(b.y() + 0.5)};
}

// Where a blit lands on the raster: width x height pixels from (left, top),
// and whether the source runs backwards across them.
struct BlitArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool flipX = false;
    bool flipY = false;
};

std::optional<BlitArea> placeBlit(const QTransform& t, const Blit& blit)
{
    const auto c = pixelCorners(t.map(QPointF(blit.destination.left, blit.destination.top)),
                                t.map(QPointF(blit.destination.right, blit.destination.bottom)));
    if (!c)
        return std::nullopt;
    BlitArea area;
    area.width = std::abs(c->x1 - c->x0);
    area.height = std::abs(c->y1 - c->y0);
    if (area.width == 0 || area.height == 0)
        return std::nullopt;
    area.flipX = (c->x1 < c->x0) != (blit.sourceWidth < 0);
    area.flipY = (c->y1 < c->y0) != (blit.sourceHeight < 0);
    area.left = std::min(c->x0, c->x1);
    area.top = std::min(c->y0, c->y1);
    return area;
}

// The nearest source column (or row) of each of count destination pixels
// from first, which run length pixels from start; -1 for those outside the
// source's limit pixels.
std::vector<int> nearestSource(int first, int count, double start, double length, bool flip, double sourceStart,
                               double sourceLength, int limit)
{
    std::vector<int> nearest(std::size_t(count), -1);
    for (int i = 0; i < count; ++i) {
        double along = (first + i - start + 0.5) / length;
        if (flip)
            along = 1 - along;
        const double index = std::floor(sourceStart + along * sourceLength);
        if (index >= 0 && index < limit)
            nearest[std::size_t(i)] = int(index);
    }
    return nearest;
}

// The source pixels of a blit: the nearest column and row of the source for
// each visible destination column and row. Without an image the blit's
// operation uses no source.
struct BlitSource {
    const QImage* image = nullptr;
    QRect visible;
    std::vector<int> columns;
    std::vector<int> rows;

    BlitSource(const QImage* source, const QRect& visibleArea, const BlitArea& area, const Blit& blit)
        : image(source), visible(visibleArea)
    {
        if (image == nullptr)
            return;
        columns = nearestSource(visible.left(), visible.width(), area.left, area.width, area.flipX,
                                std::min(blit.sourceX, blit.sourceX + blit.sourceWidth), std::abs(blit.sourceWidth),
                                image->width());
        rows = nearestSource(visible.top(), visible.height(), area.top, area.height, area.flipY,
                             std::min(blit.sourceY, blit.sourceY + blit.sourceHeight), std::abs(blit.sourceHeight),
                             image->height());
    }
};

// The brush as a pattern: a solid colour, or its hatch or bitmap tiled from
// the raster's origin.
class BrushPattern {
public:
    explicit BrushPattern(const DcState& state)
        : brush_(state.brush),
          brushPixel_(pixelFromColor(currentColor(brush_.colorSource, brush_.color, state))),
          paper_(pixelFromColor(state.bkColor)),
          ink_(pixelFromColor(state.textColor))
    {
    }

    Pixel at(int x, int y) const
    {
        if (brush_.style == BrushStyle::Hatched)
            return hatchInk(brush_.hatch, x, y) ? brushPixel_ : paper_;
        if (brush_.style == BrushStyle::Pattern && brush_.pattern && !brush_.pattern->isNull()) {
            const QImage& image = *brush_.pattern;
            const Pixel p = reinterpret_cast<const QRgb*>(image.constScanLine(y % image.height()))[x % image.width()];
            if (!brush_.monochrome)
                return p | 0xFF000000u;
            return (p & 0xFFFFFF) == 0 ? ink_ : paper_;
        }
        return brushPixel_;
    }

private:
    const GdiBrush& brush_;
    Pixel brushPixel_;
    Pixel paper_;
    Pixel ink_;
};

// What a blit does to one destination pixel: the source over it, or the
// raster operation of pattern, source and destination.
class BlitOperation {
public:
    BlitOperation(const Blit& blit, std::uint8_t rop, const DcState& state)
        : blit_(blit), rop_(rop), pattern_(state), transparentPixel_(pixelFromColor(blit.transparentColor))
    {
    }

    // Pixel d at (x, y) of the raster, under source pixel s.
    void apply(Pixel& d, Pixel s, int x, int y) const
    {
        if (blit_.alphaBlend) {
            d = blend(s, d, blit_.constantAlpha, blit_.sourceAlpha);
        } else if (blit_.transparent) {
            if (((s ^ transparentPixel_) & 0xFFFFFF) != 0)
                d = s | 0xFF000000u;
        } else {
            d = applyRop3(rop_, pattern_.at(x, y), s, d) | 0xFF000000u;
        }
    }

private:
    const Blit& blit_;
    std::uint8_t rop_;
    BrushPattern pattern_;
    Pixel transparentPixel_;
};

// Each pixel of region, under the nearest pixel of the source.
void paintBlit(const PixelWrite& raster, const QRegion& region, const BlitSource& source,
               const BlitOperation& operation)
{
    const bool withSource = source.image != nullptr;
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int row = withSource ? source.rows[std::size_t(y - source.visible.top())] : 0;
            if (row < 0)
                continue;
            const QRgb* sourceRow
                = withSource ? reinterpret_cast<const QRgb*>(source.image->constScanLine(row)) : nullptr;
            Pixel* target = raster.row(y);
            for (int x = rect.left(); x <= rect.right(); ++x) {
                Pixel s = 0;
                if (withSource) {
                    const int column = source.columns[std::size_t(x - source.visible.left())];
                    if (column < 0)
                        continue;
                    s = sourceRow[column];
                }
                operation.apply(target[x], s, x, y);
            }
        }
    }
}

// Where a blit lands when the mapping turns or shears it: the parallelogram
// from corner origin along across (the image of the destination's top edge)
// and down (of its left edge), its corners rounded to pixels as the corners
// of an upright blit are.
class BlitParallelogram {
public:
    static std::optional<BlitParallelogram> place(const QTransform& t, const LogicalBox& destination)
    {
        const auto corner = [&](double x, double y) {
            const QPointF p = t.map(QPointF(x, y));
            return QPointF(std::floor(p.x() + 0.5), std::floor(p.y() + 0.5));
        };
        BlitParallelogram area;
        area.origin_ = corner(destination.left, destination.top);
        area.across_ = corner(destination.right, destination.top) - area.origin_;
        area.down_ = corner(destination.left, destination.bottom) - area.origin_;
        area.determinant_ = area.across_.x() * area.down_.y() - area.across_.y() * area.down_.x();
        if (!finite(area.origin_) || !finite(area.across_) || !finite(area.down_) || !std::isfinite(area.determinant_)
            || area.determinant_ == 0)
            return std::nullopt;
        return area;
    }

    // The pixels that it may cover.
    QRect bounds() const
    {
        const QPointF far = origin_ + across_ + down_;
        const double xs[] = {origin_.x(), origin_.x() + across_.x(), origin_.x() + down_.x(), far.x()};
        const double ys[] = {origin_.y(), origin_.y() + across_.y(), origin_.y() + down_.y(), far.y()};
        return reachablePixels(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                               *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4));
    }

    // How far the centre of pixel (x, y) lies along the top edge and down the
    // left edge: both from 0 to 1 inside, the far edges left out.
    QPointF along(int x, int y) const
    {
        const double qx = x + 0.5 - origin_.x();
        const double qy = y + 0.5 - origin_.y();
        return QPointF((qx * down_.y() - qy * down_.x()) / determinant_,
                       (across_.x() * qy - across_.y() * qx) / determinant_);
    }

private:
    QPointF origin_, across_, down_;
    double determinant_ = 0;
};

// The nearest of limit source pixels at along (0 to 1) of a run of length
// pixels from start; -1 outside the source.
int nearestSourceAt(double start, double length, double along, int limit)
{
    const double index = std::floor(start + along * length);
    return index >= 0 && index < limit ? int(index) : -1;
}

// Each pixel of region whose centre lies inside the parallelogram, under the
// nearest pixel of the source when there is one.
void paintTurnedBlit(const PixelWrite& raster, const QRegion& region, const BlitParallelogram& area,
                     const QImage* source, const Blit& blit, const BlitOperation& operation)
{
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* target = raster.row(y);
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPointF at = area.along(x, y);
                if (!(at.x() >= 0 && at.x() < 1 && at.y() >= 0 && at.y() < 1))
                    continue;
                Pixel s = 0;
                if (source != nullptr) {
                    const int column = nearestSourceAt(blit.sourceX, blit.sourceWidth, at.x(), source->width());
                    const int row = nearestSourceAt(blit.sourceY, blit.sourceHeight, at.y(), source->height());
                    if (column < 0 || row < 0)
                        continue;
                    s = reinterpret_cast<const QRgb*>(source->constScanLine(row))[column];
                }
                operation.apply(target[x], s, x, y);
            }
        }
    }
}

} // namespace

void Gdi::blit(const Blit& blit, const QImage* source)
{
    if (!painter_.canPaint())
        return;
    const std::uint8_t rop = static_cast<std::uint8_t>(blit.rop3 >> 16);
    const bool withSource = blit.alphaBlend || blit.transparent || usesSource(rop);
    if (withSource && (source == nullptr || source->isNull() || blit.sourceWidth == 0 || blit.sourceHeight == 0))
        return;
    // A null brush gives no pattern to paint.
    if (!withSource && state_.brush.style == BrushStyle::Null && ((((rop >> 4) ^ rop) & 0x0F) != 0))
        return;
    const BlitOperation operation(blit, rop, state_);
    const QRegion paintable = painter_.paintableRegion(state_);
    // Under a mapping that turns or shears, the destination rectangle becomes
    // a parallelogram and the source turns with it.
    if (!keepsAxes(toRaster())) {
        const auto turned = BlitParallelogram::place(toRaster(), blit.destination);
        if (turned)
            paintTurnedBlit(painter_.pixels(), paintable.intersected(turned->bounds()), *turned,
                            withSource ? source : nullptr, blit, operation);
        return;
    }
    const auto area = placeBlit(toRaster(), blit);
    if (!area)
        return;
    const QRect visible = paintable.boundingRect().intersected(
        reachablePixels(area->left, area->top, area->left + area->width - 1, area->top + area->height - 1));
    if (visible.isEmpty())
        return;
    const QRegion region = paintable.intersected(visible);
    const BlitSource sampled(withSource ? source : nullptr, visible, *area, blit);
    paintBlit(painter_.pixels(), region, sampled, operation);
}

void Gdi::gradientRectangle(const GradientVertex& a, const GradientVertex& b, bool vertical)
{
    if (!painter_.canPaint())
        return;
    const auto c = pixelCorners(map(a.point), map(b.point));
    if (!c)
        return;
    const double x0 = c->x0, x1 = c->x1, y0 = c->y0, y1 = c->y1;
    const QRect box = reachablePixels(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - 1, std::max(y0, y1) - 1);
    const QRegion region = painter_.paintableRegion(state_).intersected(box);
    // The colour runs from vertex a's side to vertex b's.
    const double from = vertical ? y0 : x0;
    const double span = vertical ? (y1 - y0) : (x1 - x0);
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* row = painter_.pixels().row(y);
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double along = span == 0 ? 0 : std::clamp(((vertical ? y : x) + 0.5 - from) / span, 0.0, 1.0);
                const auto mix = [&](std::uint16_t ca, std::uint16_t cb) {
                    return static_cast<std::uint8_t>((ca + (double(cb) - ca) * along) / 256);
                };
                row[x] = pixelFromRgb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
            }
        }
    }
}

void Gdi::gradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c)
{
    if (!painter_.canPaint())
        return;
    const QPointF p[3] = {map(a.point), map(b.point), map(c.point)};
    if (!finite(p[0]) || !finite(p[1]) || !finite(p[2]))
        return;
    const double area = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (area == 0)
        return;
    const QRectF bounds = QPolygonF({p[0], p[1], p[2]}).boundingRect();
    const QRect box = reachablePixels(std::floor(bounds.left()), std::floor(bounds.top()), std::ceil(bounds.right()),
                                      std::ceil(bounds.bottom()));
    const QRegion region = painter_.paintableRegion(state_).intersected(box);
    const GradientVertex* v[3] = {&a, &b, &c};
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* row = painter_.pixels().row(y);
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // Barycentric weights at the pixel; outside when any is negative.
                const double px = x, py = y;
                const double w0 = ((p[1].x() - px) * (p[2].y() - py) - (p[2].x() - px) * (p[1].y() - py)) / area;
                const double w1 = ((p[2].x() - px) * (p[0].y() - py) - (p[0].x() - px) * (p[2].y() - py)) / area;
                const double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                const auto mix = [&](std::uint16_t GradientVertex::*channel) {
                    const double value = w0 * (v[0]->*channel) + w1 * (v[1]->*channel) + w2 * (v[2]->*channel);
                    return static_cast<std::uint8_t>(std::clamp(value / 256, 0.0, 255.0));
                };
                row[x]
                    = pixelFromRgb(mix(&GradientVertex::red), mix(&GradientVertex::green), mix(&GradientVertex::blue));
            }
        }
    }
}

} // namespace quorvel
