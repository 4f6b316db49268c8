#pragma once

// The decoders library (core/decoders/): a file's bytes to pixels for
// bitmaps, icons and JPEG, and the PNG writer; the only one with libjpeg and
// libpng. It draws into the raster library's rasters.

#include "core/raster/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// One reader per decoded picture kind (the metafile's is readMetafile, in
// core/metafile/Metafile.h). Each takes the whole file's bytes (a picture
// that paints later keeps them) and gives the picture, or fails with the
// message of its kind. None of them opens files.
std::unique_ptr<Graphic> readBitmap(std::vector<std::uint8_t> bytes);
std::unique_ptr<Graphic> readIcon(std::vector<std::uint8_t> bytes);
std::unique_ptr<Graphic> readJpeg(std::vector<std::uint8_t> bytes);

} // namespace quorvel
