#include "core/raster/Raster.h"

namespace quorvel {

std::unique_ptr<Raster> Raster::copy() const
{
    auto result = std::make_unique<Raster>();
    copyPixelsTo(*result);
    return result;
}

} // namespace quorvel
