#pragma once

#include "store/Failure.h"

#include <cstdint>
#include <string>

namespace quorvel {

// The failures for memory that cannot be had, built here only so that every
// reader and raster says them alike. Thrown by the caller.

// "Not enough memory for a picture of W x H pixels": no room for the pixels,
// or more of them than a raster may hold.
Failure notEnoughMemoryForPicture(std::int64_t width, std::int64_t height);
// "Not enough memory to read file <path>": the file's bytes do not fit.
Failure notEnoughMemoryToRead(const std::string& path);

} // namespace quorvel
