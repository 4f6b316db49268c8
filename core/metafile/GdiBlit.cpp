// Bitmap records and gradient fills: our own loops over the destination
// pixels, since GDI's raster operations combine brush, source and destination
// bit by bit in ways the painter does not offer.
#include "core/metafile/Gdi.h"

#include "core/Raster.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A ternary raster operation's index (the third byte of the code): bit
// (p << 2 | s << 1 | d) of it is the result for those three input bits.
Pixel applyRop3(std::uint8_t index, Pixel p, Pixel s, Pixel d)
{
    switch (index) {
    case 0xCC: return s;                 // SRCCOPY
    case 0xEE: return s | d;             // SRCPAINT
    case 0x88: return s & d;             // SRCAND
    case 0x66: return s ^ d;             // SRCINVERT
    case 0x44: return s & ~d;            // SRCERASE
    case 0x33: return ~s;                // NOTSRCCOPY
    case 0xBB: return ~s | d;            // MERGEPAINT
    case 0xC0: return p & s;             // MERGECOPY
    case 0xF0: return p;                 // PATCOPY
    case 0x5A: return p ^ d;             // PATINVERT
    case 0x55: return ~d;                // DSTINVERT
    case 0x00: return 0;                 // BLACKNESS
    case 0xFF: return 0xFFFFFFFF;        // WHITENESS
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

} // namespace

void Gdi::blit(const Blit& blit, const QImage* source)
{
    if (!painter_.canPaint())
        return;
    const std::uint8_t rop = static_cast<std::uint8_t>(blit.rop3 >> 16);
    const bool withSource = blit.alphaBlend || blit.transparent || usesSource(rop);
    if (withSource && (source == nullptr || source->isNull() || blit.sourceWidth == 0 || blit.sourceHeight == 0))
        return;

    // The destination on the raster, and which way the source runs across it.
    const QTransform& t = toRaster();
    const QPointF a = t.map(QPointF(blit.destination.left, blit.destination.top));
    const QPointF b = t.map(QPointF(blit.destination.right, blit.destination.bottom));
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;
    const double x0 = std::floor(a.x() + 0.5), x1 = std::floor(b.x() + 0.5);
    const double y0 = std::floor(a.y() + 0.5), y1 = std::floor(b.y() + 0.5);
    const double width = std::abs(x1 - x0);
    const double height = std::abs(y1 - y0);
    if (width == 0 || height == 0)
        return;
    const bool flipX = (x1 < x0) != (blit.sourceWidth < 0);
    const bool flipY = (y1 < y0) != (blit.sourceHeight < 0);
    const double left = std::min(x0, x1);
    const double top = std::min(y0, y1);

    const QRect visible = painter_.paintableRegion(state_).boundingRect().intersected(
        QRect(QPoint(int(std::clamp(left, -1.0, 1e9)), int(std::clamp(top, -1.0, 1e9))),
              QPoint(int(std::clamp(left + width - 1, -2.0, 1e9)), int(std::clamp(top + height - 1, -2.0, 1e9)))));
    if (visible.isEmpty())
        return;
    const QRegion region = painter_.paintableRegion(state_).intersected(visible);

    // Nearest source column and row of each visible destination column and row.
    const double sourceLeft = std::min(blit.sourceX, blit.sourceX + blit.sourceWidth);
    const double sourceTop = std::min(blit.sourceY, blit.sourceY + blit.sourceHeight);
    const double sourceWidth = std::abs(blit.sourceWidth);
    const double sourceHeight = std::abs(blit.sourceHeight);
    std::vector<int> columns(std::size_t(visible.width()), -1);
    std::vector<int> rows(std::size_t(visible.height()), -1);
    if (withSource) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            double along = (x - left + 0.5) / width;
            if (flipX)
                along = 1 - along;
            const double column = std::floor(sourceLeft + along * sourceWidth);
            if (column >= 0 && column < source->width())
                columns[std::size_t(x - visible.left())] = int(column);
        }
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            double along = (y - top + 0.5) / height;
            if (flipY)
                along = 1 - along;
            const double row = std::floor(sourceTop + along * sourceHeight);
            if (row >= 0 && row < source->height())
                rows[std::size_t(y - visible.top())] = int(row);
        }
    }

    // The brush as a pattern: a solid colour, or its hatch or bitmap tiled from
    // the raster's origin.
    const GdiBrush& brush = state_.brush;
    const Pixel brushPixel = pixelFromColor(brush.color);
    const Pixel paper = pixelFromColor(state_.bkColor);
    const auto patternAt = [&](int x, int y) -> Pixel {
        if (brush.style == BrushStyle::Hatched) {
            const int hx = x & 7, hy = y & 7;
            bool on = false;
            switch (brush.hatch) {
            case 0: on = hy == 3; break;
            case 1: on = hx == 4; break;
            case 2: on = hx == hy; break;
            case 3: on = hx == 7 - hy; break;
            case 4: on = hx == 4 || hy == 3; break;
            default: on = hx == hy || hx == 7 - hy; break;
            }
            return on ? brushPixel : paper;
        }
        if (brush.style == BrushStyle::Pattern && brush.pattern && !brush.pattern->isNull()) {
            const QImage& image = *brush.pattern;
            const Pixel p = reinterpret_cast<const QRgb*>(image.constScanLine(y % image.height()))[x % image.width()];
            if (!brush.monochrome)
                return p | 0xFF000000u;
            return (p & 0xFFFFFF) == 0 ? pixelFromColor(state_.textColor) : paper;
        }
        return brushPixel;
    };
    if (!withSource && brush.style == BrushStyle::Null && ((((rop >> 4) ^ rop) & 0x0F) != 0))
        return; // a null brush gives no pattern to paint

    const Pixel transparentPixel = pixelFromColor(blit.transparentColor);
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int row = withSource ? rows[std::size_t(y - visible.top())] : 0;
            if (row < 0)
                continue;
            const QRgb* sourceRow = withSource ? reinterpret_cast<const QRgb*>(source->constScanLine(row)) : nullptr;
            Pixel* target = painter_.raster().scanLine(y);
            for (int x = rect.left(); x <= rect.right(); ++x) {
                Pixel s = 0;
                if (withSource) {
                    const int column = columns[std::size_t(x - visible.left())];
                    if (column < 0)
                        continue;
                    s = sourceRow[column];
                }
                Pixel& d = target[x];
                if (blit.alphaBlend) {
                    d = blend(s, d, blit.constantAlpha, blit.sourceAlpha);
                } else if (blit.transparent) {
                    if (((s ^ transparentPixel) & 0xFFFFFF) != 0)
                        d = s | 0xFF000000u;
                } else {
                    const Pixel p = patternAt(x, y);
                    d = applyRop3(rop, p, s, d) | 0xFF000000u;
                }
            }
        }
    }
}

void Gdi::gradientRectangle(const GradientVertex& a, const GradientVertex& b, bool vertical)
{
    if (!painter_.canPaint())
        return;
    const QPointF pa = map(a.point);
    const QPointF pb = map(b.point);
    if (!std::isfinite(pa.x()) || !std::isfinite(pa.y()) || !std::isfinite(pb.x()) || !std::isfinite(pb.y()))
        return;
    const double x0 = std::floor(pa.x() + 0.5), x1 = std::floor(pb.x() + 0.5);
    const double y0 = std::floor(pa.y() + 0.5), y1 = std::floor(pb.y() + 0.5);
    const QRect box(QPoint(int(std::clamp(std::min(x0, x1), -1.0, 1e9)), int(std::clamp(std::min(y0, y1), -1.0, 1e9))),
                    QPoint(int(std::clamp(std::max(x0, x1) - 1, -2.0, 1e9)),
                           int(std::clamp(std::max(y0, y1) - 1, -2.0, 1e9))));
    const QRegion region = painter_.paintableRegion(state_).intersected(box);
    // The colour runs from vertex a's side to vertex b's.
    const double from = vertical ? y0 : x0;
    const double span = vertical ? (y1 - y0) : (x1 - x0);
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* row = painter_.raster().scanLine(y);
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
    for (const QPointF& q : p) {
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return;
    }
    const double area = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (area == 0)
        return;
    const QRectF bounds = QPolygonF({p[0], p[1], p[2]}).boundingRect();
    const QRect box(QPoint(int(std::clamp(std::floor(bounds.left()), -1.0, 1e9)),
                           int(std::clamp(std::floor(bounds.top()), -1.0, 1e9))),
                    QPoint(int(std::clamp(std::ceil(bounds.right()), -2.0, 1e9)),
                           int(std::clamp(std::ceil(bounds.bottom()), -2.0, 1e9))));
    const QRegion region = painter_.paintableRegion(state_).intersected(box);
    const GradientVertex* v[3] = {&a, &b, &c};
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            Pixel* row = painter_.raster().scanLine(y);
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
                row[x] = pixelFromRgb(mix(&GradientVertex::red), mix(&GradientVertex::green),
                                      mix(&GradientVertex::blue));
            }
        }
    }
}

} // namespace quorvel
