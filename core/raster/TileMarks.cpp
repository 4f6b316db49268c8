#include "core/raster/TileMarks.h"

#include <algorithm>

namespace quorvel {

namespace {

std::size_t tilesAcross(std::int32_t pixels)
{
    return (std::size_t(pixels) + TileMarks::kTileSide - 1) / TileMarks::kTileSide;
}

} // namespace

TileMarks::TileMarks(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_(tilesAcross(width_)),
      rows_(tilesAcross(height_)),
      tiles_(std::make_unique<std::atomic<std::uint8_t>[]>(columns_ * rows_))
{
}

void TileMarks::follow(ChangeReader reader, bool allChanged) noexcept
{
    const std::uint8_t own = bit(reader);
    followers_ |= own;
    for (std::size_t tile = 0; tile < columns_ * rows_; ++tile)
        tiles_[tile].fetch_and(std::uint8_t(~own), std::memory_order_relaxed);
    if (allChanged)
        all_.fetch_or(own, std::memory_order_relaxed);
    else
        all_.fetch_and(std::uint8_t(~own), std::memory_order_relaxed);
}

void TileMarks::mark(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) noexcept
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (left >= right || top >= bottom || followers_ == 0)
        return;
    for (auto row = std::size_t(top / kTileSide); row <= std::size_t((bottom - 1) / kTileSide); ++row)
        for (auto column = std::size_t(left / kTileSide); column <= std::size_t((right - 1) / kTileSide); ++column)
            setBits(tiles_[row * columns_ + column], followers_);
}

void TileMarks::markTileForOthers(std::size_t column, std::size_t row, ChangeReader writer) noexcept
{
    const auto others = std::uint8_t(followers_ & ~bit(writer));
    if (others != 0)
        setBits(tiles_[row * columns_ + column], others);
}

} // namespace quorvel
