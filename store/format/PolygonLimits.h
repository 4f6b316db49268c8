#pragma once

#include <cstdint>

namespace quorvel {

// The most corners a polygon has: the capture keeps its corners in slots 0 to
// 100 and ignores a press once all 101 are taken, the redraw refuses a longer
// polygon by name, and the converter neither reads nor writes one.
inline constexpr std::int32_t kMaxCorners = 101;

} // namespace quorvel
