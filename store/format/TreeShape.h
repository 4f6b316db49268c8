#pragma once

#include "store/format/Point.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

class PolygonTree;
class TreeNode;

// The labels the program writes into the tree. They are English whatever the
// language of the window texts, and stored polygon files depend on them.
inline constexpr std::string_view kRootLabel = "Polygons";

inline std::string polygonLabel(std::int32_t number) { return "Polygon " + std::to_string(number); }
inline std::string pointLabel(std::int32_t index) { return "Point " + std::to_string(index); }
inline std::string xLabel(std::int32_t x) { return "X=" + std::to_string(x); }
inline std::string yLabel(std::int32_t y) { return "Y=" + std::to_string(y); }

// The nodes the store button appends under a captured polygon's node: per
// corner in order, "Point i" holding "X=x" then "Y=y". When an append fails,
// the nodes appended before it stay.
void appendCorners(PolygonTree& tree, TreeNode* polygon, std::span<const TPoint> corners);

// The tree window's creation: the top-level node "Polygons" in the empty tree.
void createRoot(PolygonTree& tree);

} // namespace quorvel
