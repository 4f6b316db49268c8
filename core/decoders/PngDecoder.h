#pragma once

#include "core/decoders/Dib.h"
#include "core/raster/ByteView.h"

namespace quorvel {

// Whether data starts with the PNG signature.
bool isPng(ByteView data);

// Decodes a whole PNG file held in memory (libpng) into 0xAARRGGBB pixels with
// straight alpha. Data that libpng rejects fails with invalidMessage, a header
// far too large for its data with "Stream read error".
DibImage decodePng(ByteView png, const char* invalidMessage);

} // namespace quorvel
