#pragma once

#include "store/format/Point.h"

#include <cstddef>
#include <span>

namespace quorvel {

// The plane geometry of a polygon's outline as the redraw draws it: corner i
// joined to corner i + 1, and the last back to the first. Coordinates are
// picture pixels; distances are in pixels too.

// The edge from corner i runs to this corner.
inline std::size_t edgeEnd(std::size_t i, std::size_t corners) noexcept { return i + 1 == corners ? 0 : i + 1; }

// How far p lies from the segment from a to b.
double distanceToSegment(TPoint p, TPoint a, TPoint b) noexcept;

// The nearest edge of the outline to p: its first corner and its distance.
// One corner alone is an edge of no length; no corners, no edge.
struct NearestEdge {
    std::size_t edge = 0;
    double distance = 0;
};
NearestEdge nearestEdge(std::span<const TPoint> corners, TPoint p) noexcept;

// Whether p lies inside the outline by the even-odd rule (a ray to the right
// crosses it an odd number of times).
bool containsPoint(std::span<const TPoint> corners, TPoint p) noexcept;

} // namespace quorvel
