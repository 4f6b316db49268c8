#pragma once

#include "store/Point.h"

#include <optional>

namespace quorvel {

class TreeNode;

// Reads a point node: X from its child 0 and Y from its child 1, each from the
// characters 3 to 12 of the label (the "X=" and "Y=" are skipped unread) by the
// integer rule. A missing child fails with "List index out of bounds (0)".
TPoint readPoint(const TreeNode& pointNode);

// The same reading without the failure: nothing where readPoint would fail.
// It parses the labels each time; the tree keeps its result for every node
// (TreeNode::point), for readers of millions of points.
std::optional<TPoint> parsePoint(const TreeNode& pointNode) noexcept;

} // namespace quorvel
