#pragma once

namespace quorvel {

class Raster;

// Writes the raster into fd as an 8-bit RGB PNG, rows top down, through
// libpng, tuned for speed over size. False when a write fails (errno tells
// why) or libpng refuses the picture (a side beyond a million pixels).
bool writePng(const Raster& raster, int fd);

} // namespace quorvel
