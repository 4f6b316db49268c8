#include "core/metafile/GdiGeometry.h"

#include "core/metafile/FigureClipping.h"

#include <QPolygon>

namespace quorvel {

QRect pixelRect(QPointF a, QPointF b)
{
    const int x0 = clampToInt(roundToPixel(std::min(a.x(), b.x())));
    const int x1 = clampToInt(roundToPixel(std::max(a.x(), b.x())));
    const int y0 = clampToInt(roundToPixel(std::min(a.y(), b.y())));
    const int y1 = clampToInt(roundToPixel(std::max(a.y(), b.y())));
    return QRect(x0, y0, x1 - x0, y1 - y0);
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
