#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

class PolygonTree;

// The labels the program writes into the tree. They are English whatever the
// language of the window texts, and stored polygon files depend on them.
inline constexpr std::string_view kRootLabel = "Polygons";

inline std::string polygonLabel(std::int32_t number) { return "Polygon " + std::to_string(number); }
inline std::string pointLabel(std::int32_t index) { return "Point " + std::to_string(index); }
inline std::string xLabel(std::int32_t x) { return "X=" + std::to_string(x); }
inline std::string yLabel(std::int32_t y) { return "Y=" + std::to_string(y); }

// The tree window's creation: the top-level node "Polygons" in the empty tree.
void createRoot(PolygonTree& tree);

} // namespace quorvel
