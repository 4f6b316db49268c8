#pragma once

#include <functional>
#include <string_view>

namespace quorvel {

class Raster;

// Writes the raster into fd as an 8-bit RGB PNG, rows top down, through
// libpng, tuned for speed over size. False when a write fails (errno tells
// why) or libpng refuses the picture (a side beyond a million pixels).
bool writePng(const Raster& raster, int fd);

// The same PNG handed to write in pieces; false when write returns false or
// libpng refuses the picture. write must not throw: libpng's C code lies
// between it and the caller.
bool writePng(const Raster& raster, const std::function<bool(std::string_view)>& write);

} // namespace quorvel
