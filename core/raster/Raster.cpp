#include "core/raster/Raster.h"

#include "core/platform/AvailableMemory.h"
#include "core/platform/HugePages.h"
#include "core/raster/PictureMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

void Raster::requireRoom(std::int64_t width, std::int64_t height, std::uint64_t bytes)
{
    const bool tooMany = width > 0 && height > 0 && width > kMaxPixels / height;
    if (tooMany || (bytes >= kSmallBlockBytes && bytes > availableMemory()))
        throw notEnoughMemoryForPicture(width, height);
}

void Raster::setSize(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        pixels_.reset();
        width_ = height_ = 0;
        return;
    }
    requireRoom(width, height);
    const std::int64_t count = std::int64_t{width} * height;
    Pixel* pixels = new (std::nothrow) Pixel[std::size_t(count)];
    if (pixels == nullptr)
        throw notEnoughMemoryForPicture(width, height);
    adviseHugePages(pixels, std::size_t(count) * sizeof(Pixel));
    pixels_.reset(pixels);
    width_ = width;
    height_ = height;
    std::fill_n(pixels, std::size_t(count), kWhitePixel);
}

std::unique_ptr<Raster> Raster::copy() const
{
    auto result = std::make_unique<Raster>();
    if (isEmpty())
        return result;
    requireRoom(width_, height_);
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    Pixel* pixels = new (std::nothrow) Pixel[count];
    if (pixels == nullptr)
        throw notEnoughMemoryForPicture(width_, height_);
    adviseHugePages(pixels, count * sizeof(Pixel));
    std::memcpy(pixels, pixels_.get(), count * sizeof(Pixel));
    result->pixels_.reset(pixels);
    result->width_ = width_;
    result->height_ = height_;
    return result;
}

} // namespace quorvel
