#include "core/raster/PictureMemory.h"

#include <string>

namespace quorvel {

Failure notEnoughMemoryForPicture(std::int64_t width, std::int64_t height)
{
    return Failure("Not enough memory for a picture of " + std::to_string(width) + " x " + std::to_string(height)
                   + " pixels");
}

} // namespace quorvel
