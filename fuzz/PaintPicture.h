#pragma once

#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"
#include "core/metafile/Metafile.h"
#include "core/decoders/PictureReaders.h"
#include "store/Failure.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// Reads bytes with a picture reader and paints the picture as a restore would,
// when its raster is small enough to keep the fuzzer fast. Failures are the
// expected outcome for most inputs; anything else (a crash, a sanitizer
// report, an exception of another type) is a fault.
template <typename Reader>
void readAndPaint(Reader reader, const std::uint8_t* data, std::size_t size)
{
    constexpr std::int64_t kMaxFuzzPixels = 4 * 1024 * 1024;
    try {
        std::unique_ptr<Graphic> picture = reader(std::vector<std::uint8_t>(data, data + size));
        const std::int64_t width = picture->width();
        const std::int64_t height = picture->height();
        if (width <= 0 || height <= 0 || width * height > kMaxFuzzPixels)
            return;
        Raster raster(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        raster.canvas().Draw(0, 0, picture.get());
        // A second painting must work from what the first one kept.
        raster.canvas().Draw(0, 0, picture.get());
    } catch (const Failure&) {
    }
}

// Reads a metafile as the program does, then plays it twice into a raster of
// at most 512 x 512 pixels: the frame is stretched over whatever raster it
// gets, so every record still plays, at a scale that keeps each run quick
// (clipping and fills cost time in the raster's size, the more so under the
// sanitizers).
inline void readAndPlayMetafile(const std::uint8_t* data, std::size_t size)
{
    constexpr std::int32_t kMaxFuzzSide = 512;
    try {
        std::vector<std::uint8_t> bytes(data, data + size);
        const std::unique_ptr<Graphic> picture = readMetafile(bytes);
        const MetafileHeader header = readMetafileHeader(ByteView(bytes));
        Raster raster(std::min(header.width, kMaxFuzzSide), std::min(header.height, kMaxFuzzSide));
        for (int painting = 0; painting < 2; ++painting)
            playMetafile(ByteView(bytes), header, raster);
    } catch (const Failure&) {
    }
}

} // namespace quorvel
