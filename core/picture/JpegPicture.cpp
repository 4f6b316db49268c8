#include "core/picture/JpegPicture.h"

#include "core/Raster.h"
#include "core/file/OutOfMemory.h"
#include "core/picture/PictureReaders.h"
#include "core/platform/HugePages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

JpegPicture::JpegPicture(std::vector<std::uint8_t> file) : file_(std::move(file)), size_(readJpegSize(ByteView(file_)))
{
}

void JpegPicture::paint(Raster& target)
{
    if (size_.width <= 0 || size_.height <= 0)
        return;
    // The target is the picture's size; were it not, only the common part is painted.
    const std::int32_t width = std::min(target.width(), size_.width);
    const std::int32_t height = std::min(target.height(), size_.height);
    if (!pixels_) {
        decodeOnto(target, width, height);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    if (width == size_.width && width == target.width()) {
        std::memcpy(target.pixels(), pixels_.get(), std::size_t(width) * std::size_t(height) * sizeof(Pixel));
        return;
    }
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(target.scanLine(y), pixels_.get() + std::size_t(y) * std::size_t(size_.width),
                    std::size_t(width) * sizeof(Pixel));
}

void JpegPicture::decodeOnto(Raster& target, std::int32_t width, std::int32_t height)
{
    const std::int64_t count = std::int64_t{size_.width} * size_.height;
    // Not filled first: the decoder writes every pixel or fails.
    Pixel* pixels = count <= Raster::kMaxPixels ? new (std::nothrow) Pixel[std::size_t(count)] : nullptr;
    if (pixels == nullptr)
        throw notEnoughMemoryForPicture(size_.width, size_.height);
    std::unique_ptr<Pixel[]> decoded(pixels);
    const std::size_t bytes = std::size_t(count) * sizeof(Pixel);
    adviseHugePages(pixels, bytes);
    JpegRowCopy copy;
    if (width > 0 && height > 0)
        copy = {target.pixels(), target.width(), width, height};
    decodeJpeg(ByteView(file_), size_, pixels, copy);
    pixels_ = std::move(decoded);
    // Nothing reads the file again while the picture lives.
    std::vector<std::uint8_t>().swap(file_);
}

std::unique_ptr<Graphic> readJpeg(std::vector<std::uint8_t> bytes)
{
    return std::make_unique<JpegPicture>(std::move(bytes));
}

} // namespace quorvel
