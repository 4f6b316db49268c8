#pragma once

#include <cstdint>

namespace quorvel {

// A corner of a polygon, in pixels of the picture.
struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

} // namespace quorvel
