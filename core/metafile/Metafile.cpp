#include "core/metafile/Metafile.h"

#include "core/metafile/records/Playback.h"
#include "core/raster/TrackedPixels.h"

#include <algorithm>

namespace quorvel {

void Metafile::paint(TrackedPixels& target)
{
    if (header_.width <= 0 || header_.height <= 0 || target.isEmpty())
        return;
    const ByteView bytes(bytes_);
    if (target.width() == header_.width && target.height() == header_.height) {
        playMetafile(bytes, header_, target);
        return;
    }
    // A target of another size gets the picture at its own size in its
    // top-left corner.
    TrackedPixels painted(header_.width, header_.height);
    playMetafile(bytes, header_, painted);
    const std::int32_t width = std::min(target.width(), header_.width);
    const std::int32_t height = std::min(target.height(), header_.height);
    const PixelWrite rows = target.write(0, 0, width, height);
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(painted.scanLine(y), width, rows.row(y));
}

std::unique_ptr<Graphic> readMetafile(std::vector<std::uint8_t> bytes)
{
    // Must precede the move of bytes; a bad header throws before any Metafile exists.
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    return std::make_unique<Metafile>(std::move(bytes), header);
}

} // namespace quorvel
