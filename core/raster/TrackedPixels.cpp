#include "core/raster/TrackedPixels.h"

#include "core/platform/AvailableMemory.h"
#include "core/platform/HugePages.h"
#include "core/raster/PictureMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

namespace {

// Room for a width x height block, taken with huge pages where the system
// gives them; the pixels are not set.
std::unique_ptr<Pixel[]> newPixels(std::int32_t width, std::int32_t height)
{
    TrackedPixels::requireRoom(width, height);
    const std::size_t count = std::size_t(width) * std::size_t(height);
    Pixel* pixels = new (std::nothrow) Pixel[count];
    if (pixels == nullptr)
        throw notEnoughMemoryForPicture(width, height);
    adviseHugePages(pixels, count * sizeof(Pixel));
    return std::unique_ptr<Pixel[]>(pixels);
}

} // namespace

void TrackedPixels::requireRoom(std::int64_t width, std::int64_t height, std::uint64_t bytes)
{
    const bool tooMany = width > 0 && height > 0 && width > kMaxPixels / height;
    if (tooMany || (bytes >= kSmallBlockBytes && bytes > availableMemory()))
        throw notEnoughMemoryForPicture(width, height);
}

TrackedPixels::~TrackedPixels() = default;

void TrackedPixels::setSize(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        pixels_.reset();
        width_ = height_ = 0;
        return;
    }
    pixels_ = newPixels(width, height);
    width_ = width;
    height_ = height;
    std::fill_n(pixels_.get(), std::size_t(width) * std::size_t(height), kWhitePixel);
}

void TrackedPixels::copyPixelsTo(TrackedPixels& copy) const
{
    if (isEmpty())
        return;
    copy.pixels_ = newPixels(width_, height_);
    std::memcpy(copy.pixels_.get(), pixels_.get(), byteCount());
    copy.width_ = width_;
    copy.height_ = height_;
}

TileMarks& TrackedPixels::marks()
{
    if (!marks_)
        marks_ = std::make_unique<TileMarks>(width_, height_);
    return *marks_;
}

bool TrackedPixels::takeChanges(ChangeReader reader) noexcept
{
    if (!followsChanges(reader))
        return false;
    bool any = marks_->takeAll(reader);
    for (std::size_t row = 0; row < marks_->rows(); ++row)
        for (std::size_t column = 0; column < marks_->columns(); ++column)
            any = marks_->takeTile(column, row, reader) || any;
    return any;
}

void TrackedPixels::keepOriginals() { originals_ = std::make_unique<OriginalTiles>(marks()); }

ChangedTiles& TrackedPixels::changes()
{
    if (!changes_) {
        TileMarks& tiles = marks();
        tiles.follow(ChangeReader::view, true);
        changes_.emplace(tiles);
    }
    return *changes_;
}

} // namespace quorvel
