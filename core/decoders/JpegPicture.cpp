#include "core/decoders/JpegPicture.h"

#include "core/decoders/PictureReaders.h"
#include "core/platform/HugePages.h"
#include "core/raster/PictureMemory.h"
#include "core/raster/Raster.h"
#include "core/raster/TrackedPixels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

JpegPicture::JpegPicture(std::vector<std::uint8_t> file) : file_(std::move(file)), size_(readJpegSize(ByteView(file_)))
{
}

void JpegPicture::paint(TrackedPixels& target)
{
    if (size_.width <= 0 || size_.height <= 0)
        return;
    if (target.width() == size_.width && target.height() == size_.height) {
        decodeJpeg(ByteView(file_), size_, target.writeAll().firstRow());
        decoded_ = true;
        return;
    }
    // A target of another size: the whole picture is decoded aside and its
    // rows copied onto the common part as they come.
    TrackedPixels::requireRoom(size_.width, size_.height);
    const std::int64_t count = std::int64_t{size_.width} * size_.height;
    // Not filled first: the decoder writes every pixel or fails.
    Pixel* pixels = new (std::nothrow) Pixel[std::size_t(count)];
    if (pixels == nullptr)
        throw notEnoughMemoryForPicture(size_.width, size_.height);
    const std::unique_ptr<Pixel[]> decoded(pixels);
    adviseHugePages(pixels, std::size_t(count) * sizeof(Pixel));
    const std::int32_t width = std::min(target.width(), size_.width);
    const std::int32_t height = std::min(target.height(), size_.height);
    JpegRowCopy copy;
    if (width > 0 && height > 0)
        copy = {target.write(0, 0, width, height).firstRow(), target.width(), width, height};
    decodeJpeg(ByteView(file_), size_, pixels, copy);
    decoded_ = true;
}

std::unique_ptr<Graphic> readJpeg(std::vector<std::uint8_t> bytes)
{
    return std::make_unique<JpegPicture>(std::move(bytes));
}

} // namespace quorvel
