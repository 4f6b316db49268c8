#pragma once

#include "store/format/Point.h"

#include <span>
#include <string_view>

namespace quorvel {

class PolygonTree;

// The tree the editor holds after its tree window is created and polygons are
// captured and stored one after another: the top-level node "Polygons"
// (createRoot), and under it for each polygon what the store button appends,
// with the polygon's own label instead of the capture's "Polygon n".

// Empties tree and gives it the top-level node "Polygons".
void startCapturedTree(PolygonTree& tree);

// Appends a polygon under the top-level node, as the store button does: the
// polygon's node labelled label, and under it per corner "Point i" holding
// "X=x" and "Y=y".
void appendCapturedPolygon(PolygonTree& tree, std::string_view label, std::span<const TPoint> corners);

} // namespace quorvel
