#pragma once

#include "store/Failure.h"

#include <string>

namespace quorvel {

// "Not enough memory to read file <path>": the file's bytes do not fit.
// Thrown by the caller. (A picture's pixels have their own message, the
// raster's: core/raster/PictureMemory.h.)
Failure notEnoughMemoryToRead(const std::string& path);

} // namespace quorvel
