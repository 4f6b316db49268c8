#include "core/editor/edit/OutlineGeometry.h"

#include <cmath>
#include <limits>

namespace quorvel {

double distanceToSegment(TPoint p, TPoint a, TPoint b) noexcept
{
    const double abx = double(b.X) - a.X;
    const double aby = double(b.Y) - a.Y;
    const double apx = double(p.X) - a.X;
    const double apy = double(p.Y) - a.Y;
    const double length2 = abx * abx + aby * aby;
    double t = length2 > 0 ? (apx * abx + apy * aby) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(apx - t * abx, apy - t * aby);
}

NearestEdge nearestEdge(std::span<const TPoint> corners, TPoint p) noexcept
{
    NearestEdge nearest{0, std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double d = distanceToSegment(p, corners[i], corners[edgeEnd(i, corners.size())]);
        if (d < nearest.distance)
            nearest = {i, d};
    }
    return nearest;
}

bool containsPoint(std::span<const TPoint> corners, TPoint p) noexcept
{
    bool inside = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const TPoint a = corners[i];
        const TPoint b = corners[edgeEnd(i, corners.size())];
        if ((a.Y > p.Y) == (b.Y > p.Y))
            continue;
        // Where the edge crosses the row of p.
        const double crossX = double(a.X) + (double(p.Y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
        if (double(p.X) < crossX)
            inside = !inside;
    }
    return inside;
}

} // namespace quorvel
