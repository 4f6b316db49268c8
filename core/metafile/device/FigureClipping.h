#pragma once

#include <QPointF>

#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

// The part of a closed figure inside the box low <= x <= highX, low <= y <=
// highY (Sutherland-Hodgman): the cut edges are joined along the box's sides,
// so every point inside keeps its winding number, and its fill by either rule.
std::vector<QPointF> clipPolygon(std::vector<QPointF> points, double low, double highX, double highY);

// Liang-Barsky: the part of a -> b inside the box low <= x, y <= high, if any.
std::optional<std::pair<QPointF, QPointF>> clipSegment(QPointF a, QPointF b, double low, double high);

} // namespace quorvel
