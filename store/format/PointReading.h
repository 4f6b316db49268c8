#pragma once

#include "store/Failure.h"
#include "store/format/Point.h"

#include <variant>

namespace quorvel {

class TreeNode;

// What reading a point node gives: its point, or the failure the reading meets.
using PointOrFailure = std::variant<TPoint, Failure>;

// Reads a point node: X from its child 0 and Y from its child 1, each from the
// characters 3 to 12 of the label (the "X=" and "Y=" are skipped unread) by the
// integer rule. A missing child fails with "List index out of bounds (0)". The
// failure is handed back rather than thrown, so a reader of millions of points
// pays nothing for it until one fails.
PointOrFailure readPointOrFailure(const TreeNode& pointNode);

// The same reading, throwing its failure.
TPoint readPoint(const TreeNode& pointNode);

} // namespace quorvel
