#pragma once

#include "store/Point.h"
#include "store/PolygonTree.h"

#include <optional>

namespace quorvel {

// Reads a point node: X from its child 0 and Y from its child 1, each from the
// characters 3 to 12 of the label (the "X=" and "Y=" are skipped unread) by the
// integer rule. A missing child fails with "List index out of bounds (0)".
TPoint readPoint(const TreeNode& pointNode);

// The same reading without the failure: nothing where readPoint would fail.
// It parses the labels each time; the tree keeps its result for every node.
std::optional<TPoint> parsePoint(const TreeNode& pointNode) noexcept;

// The same as parsePoint, as the tree keeps it: nothing to parse, for readers
// of millions of points.
inline std::optional<TPoint> tryReadPoint(const TreeNode& pointNode) noexcept { return pointNode.point(); }

} // namespace quorvel
