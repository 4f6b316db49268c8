#pragma once

#include <cstdint>

namespace quorvel {

// Where a node or a child list lies in the tree's storage: a 32-bit word
// address, which the storage behind the tree resolves (PolygonTree.cpp).
using TreeAddress = std::uint32_t;
// No node or list lies at 0.
inline constexpr TreeAddress kNoTreeAddress = 0;

} // namespace quorvel
