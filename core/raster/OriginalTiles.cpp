#include "core/raster/OriginalTiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

namespace {

// The part of the raster a tile covers.
struct TileArea {
    std::int32_t x, y;
    std::size_t width, height;
};

TileArea tileArea(const PixelBlock& raster, std::size_t column, std::size_t row)
{
    const auto x = std::int32_t(column * OriginalTiles::kTileSide);
    const auto y = std::int32_t(row * OriginalTiles::kTileSide);
    return {x, y, std::size_t(std::min(OriginalTiles::kTileSide, raster.width - x)),
            std::size_t(std::min(OriginalTiles::kTileSide, raster.height - y))};
}

} // namespace

OriginalTiles::OriginalTiles(TileMarks& marks)
    : marks_(marks),
      columns_(marks.columns()),
      rows_(marks.rows()),
      kept_(std::make_unique<std::atomic<Pixel*>[]>(tileCount()))
{
    marks_.follow(ChangeReader::restore, false);
}

OriginalTiles::~OriginalTiles() = default;

void OriginalTiles::aboutToChange(const PixelBlock& raster, std::int64_t left, std::int64_t top, std::int64_t right,
                                  std::int64_t bottom) noexcept
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, raster.width);
    bottom = std::min<std::int64_t>(bottom, raster.height);
    if (left >= right || top >= bottom)
        return;
    for (auto row = std::size_t(top / kTileSide); row <= std::size_t((bottom - 1) / kTileSide); ++row) {
        for (auto column = std::size_t(left / kTileSide); column <= std::size_t((right - 1) / kTileSide); ++column) {
            if (kept_[row * columns_ + column].load(std::memory_order_acquire) == nullptr)
                keepTile(raster, column, row);
            marks_.markTile(column, row);
        }
    }
}

void OriginalTiles::keepTile(const PixelBlock& raster, std::size_t column, std::size_t row) noexcept
{
    const std::lock_guard<std::mutex> lock(keeping_);
    std::atomic<Pixel*>& slot = kept_[row * columns_ + column];
    if (slot.load(std::memory_order_relaxed) != nullptr)
        return; // kept by the other thread meanwhile
    Pixel* copy = takeSlot();
    if (copy == nullptr) {
        lost_.store(true, std::memory_order_relaxed);
        return;
    }
    const TileArea area = tileArea(raster, column, row);
    for (std::size_t line = 0; line < area.height; ++line)
        std::memcpy(copy + line * area.width, raster.row(area.y + std::int32_t(line)) + area.x,
                    area.width * sizeof(Pixel));
    slot.store(copy, std::memory_order_release);
    keptTiles_.store(usedSlots_, std::memory_order_release);
}

Pixel* OriginalTiles::takeSlot() noexcept
{
    if (usedSlots_ == chunks_.size() * kChunkTiles) {
        try {
            chunks_.push_back(std::make_unique_for_overwrite<Pixel[]>(kChunkTiles * kTilePixels));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    const std::size_t slot = usedSlots_++;
    return chunks_[slot / kChunkTiles].get() + (slot % kChunkTiles) * kTilePixels;
}

void OriginalTiles::restore(const PixelBlock& raster) noexcept
{
    const bool all = marks_.takeAll(ChangeReader::restore);
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            const Pixel* copy = kept_[row * columns_ + column].load(std::memory_order_relaxed);
            // A tile changed but never kept (lost) keeps its mark.
            if (copy == nullptr || !(marks_.takeTile(column, row, ChangeReader::restore) || all))
                continue;
            const TileArea area = tileArea(raster, column, row);
            for (std::size_t line = 0; line < area.height; ++line)
                std::memcpy(raster.row(area.y + std::int32_t(line)) + area.x, copy + line * area.width,
                            area.width * sizeof(Pixel));
            marks_.markTileForOthers(column, row, ChangeReader::restore);
        }
    }
}

void OriginalTiles::restoreRows(const PixelBlock& raster, std::int64_t top, std::int64_t bottom) noexcept
{
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, raster.height);
    if (top >= bottom)
        return;
    for (auto row = std::size_t(top / kTileSide); row <= std::size_t((bottom - 1) / kTileSide); ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            const Pixel* copy = kept_[row * columns_ + column].load(std::memory_order_relaxed);
            if (copy == nullptr)
                continue; // never changed since the picture was painted
            const TileArea area = tileArea(raster, column, row);
            const std::int64_t first = std::max<std::int64_t>(top, area.y);
            const std::int64_t end = std::min<std::int64_t>(bottom, std::int64_t{area.y} + std::int64_t(area.height));
            for (std::int64_t y = first; y < end; ++y)
                std::memcpy(raster.row(std::int32_t(y)) + area.x, copy + std::size_t(y - area.y) * area.width,
                            area.width * sizeof(Pixel));
            marks_.markTileForOthers(column, row, ChangeReader::restore);
        }
    }
}

} // namespace quorvel
