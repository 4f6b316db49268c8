#include "core/metafile/device/FigureClipping.h"

#include <algorithm>

namespace quorvel {

namespace {

// Sutherland-Hodgman against one side of a box, for closed figures.
template <typename Inside, typename Cross>
std::vector<QPointF> clipSide(const std::vector<QPointF>& points, Inside inside, Cross cross)
{
    std::vector<QPointF> result;
    if (points.empty())
        return result;
    QPointF previous = points.back();
    for (const QPointF& current : points) {
        const bool in = inside(current);
        if (in != inside(previous))
            result.push_back(cross(previous, current));
        if (in)
            result.push_back(current);
        previous = current;
    }
    return result;
}

} // namespace

std::vector<QPointF> clipPolygon(std::vector<QPointF> points, double low, double highX, double highY)
{
    const auto crossX = [](double x) {
        return [x](QPointF a, QPointF b) {
            const double t = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
    };
    const auto crossY = [](double y) {
        return [y](QPointF a, QPointF b) {
            const double t = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + t * (b.x() - a.x()), y);
        };
    };
    points = clipSide(
        points, [=](QPointF p) { return p.x() >= low; }, crossX(low));
    points = clipSide(
        points, [=](QPointF p) { return p.x() <= highX; }, crossX(highX));
    points = clipSide(
        points, [=](QPointF p) { return p.y() >= low; }, crossY(low));
    points = clipSide(
        points, [=](QPointF p) { return p.y() <= highY; }, crossY(highY));
    return points;
}

std::optional<std::pair<QPointF, QPointF>> clipSegment(QPointF a, QPointF b, double low, double high)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - low, high - a.x(), a.y() - low, high - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::make_pair(QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy));
}

} // namespace quorvel
