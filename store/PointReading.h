#pragma once

#include <cstdint>
#include <optional>

namespace quorvel {

class TreeNode;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Reads a point node: X from its child 0 and Y from its child 1, each from the
// characters 3 to 12 of the label (the "X=" and "Y=" are skipped unread) by the
// integer rule. A missing child fails with "List index out of bounds (0)".
TPoint readPoint(const TreeNode& pointNode);

// The same reading without the failure: nothing where readPoint would fail.
std::optional<TPoint> tryReadPoint(const TreeNode& pointNode) noexcept;

} // namespace quorvel
