#include "core/metafile/device/GdiGeometry.h"

#include "core/metafile/device/FigureClipping.h"

#include <QPolygon>

#include <limits>

namespace quorvel {

namespace {

constexpr std::int64_t kClampLimit = 1 << 30;

} // namespace

QRect pixelSpan(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    constexpr std::int64_t kWidest = std::numeric_limits<int>::max();
    const std::int64_t x1 = clampToInt(right);
    const std::int64_t y1 = clampToInt(bottom);
    const std::int64_t x0 = std::clamp<std::int64_t>(clampToInt(left), x1 - kWidest, x1);
    const std::int64_t y0 = std::clamp<std::int64_t>(clampToInt(top), y1 - kWidest, y1);
    return QRect(QPoint(int(x0), int(y0)), QPoint(int(x1 - 1), int(y1 - 1)));
}

QRect pixelRect(QPointF a, QPointF b)
{
    return pixelSpan(roundToPixel(std::min(a.x(), b.x())), roundToPixel(std::min(a.y(), b.y())),
                     roundToPixel(std::max(a.x(), b.x())), roundToPixel(std::max(a.y(), b.y())));
}

QPoint regionShift(const QRect& bounds, std::int64_t dx, std::int64_t dy)
{
    if (bounds.isEmpty())
        return {};
    // right() and bottom() are the last pixels; kClampLimit is the most an edge may be.
    const auto within = [](std::int64_t by, std::int64_t first, std::int64_t last) {
        return int(std::min(std::max(by, -kClampLimit - first), kClampLimit - 1 - last));
    };
    return {within(dx, bounds.left(), bounds.right()), within(dy, bounds.top(), bounds.bottom())};
}

// QRegion's own scan conversion goes wrong (and leaks) on coordinates
// millions of pixels out, so the polygon is first clipped to a margin around
// the picture, in floating point, and only then rounded.
QRegion polygonRegion(std::vector<QPointF> points, Qt::FillRule rule, int width, int height)
{
    constexpr double kMargin = 16;
    if (!std::all_of(points.begin(), points.end(), [](QPointF p) { return finite(p); }))
        return {};
    points = clipPolygon(std::move(points), -kMargin, width + kMargin, height + kMargin);
    if (points.size() < 3)
        return {};
    QPolygon polygon;
    for (const QPointF& p : points)
        polygon << QPoint(clampToInt(roundToPixel(p.x())), clampToInt(roundToPixel(p.y())));
    return QRegion(polygon, rule);
}

} // namespace quorvel
