#pragma once

#include "store/Failure.h"

#include <cstdint>

namespace quorvel {

// "Not enough memory for a picture of W x H pixels": no room for a picture's
// pixels, or more of them than a raster may hold. The raster says it, and so
// do the readers that refuse a block of a picture's size before they
// allocate it, so that every refusal reads alike. Thrown by the caller.
Failure notEnoughMemoryForPicture(std::int64_t width, std::int64_t height);

} // namespace quorvel
