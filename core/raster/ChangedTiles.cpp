#include "core/raster/ChangedTiles.h"

#include <algorithm>

namespace quorvel {

ChangedTiles::ChangedTiles(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_(std::size_t((width_ + kTileSide - 1) / kTileSide)),
      rows_(std::size_t((height_ + kTileSide - 1) / kTileSide)),
      changed_(std::make_unique<std::atomic<bool>[]>(columns_ * rows_))
{
}

void ChangedTiles::mark(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) noexcept
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (left >= right || top >= bottom)
        return;
    for (auto row = std::size_t(top / kTileSide); row <= std::size_t((bottom - 1) / kTileSide); ++row)
        for (auto column = std::size_t(left / kTileSide); column <= std::size_t((right - 1) / kTileSide); ++column)
            markTile(column, row);
}

void ChangedTiles::markTile(std::size_t column, std::size_t row) noexcept
{
    std::atomic<bool>& flag = changed_[row * columns_ + column];
    // Read before written, as the original tiles do: two threads marking the
    // same tile would otherwise pass its cache line back and forth.
    if (!flag.load(std::memory_order_relaxed))
        flag.store(true, std::memory_order_relaxed);
}

} // namespace quorvel
