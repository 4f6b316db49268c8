#include "core/raster/OriginalTiles.h"

#include "core/raster/ChangedTiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

// A restore marks the tiles it writes back in the same grid.
static_assert(ChangedTiles::kTileSide == OriginalTiles::kTileSide);

namespace {

std::size_t tilesAcross(std::int32_t pixels)
{
    return (std::size_t(pixels) + OriginalTiles::kTileSide - 1) / OriginalTiles::kTileSide;
}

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

OriginalTiles::OriginalTiles(std::int32_t width, std::int32_t height)
    : columns_(tilesAcross(width)),
      rows_(tilesAcross(height)),
      kept_(std::make_unique<std::atomic<Pixel*>[]>(tileCount())),
      changed_(std::make_unique<std::atomic<bool>[]>(tileCount()))
{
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
            const std::size_t tile = row * columns_ + column;
            if (kept_[tile].load(std::memory_order_acquire) == nullptr)
                keepTile(raster, column, row);
            // Read before written: two threads marking the same tile would
            // otherwise pass its cache line back and forth for every line.
            if (!changed_[tile].load(std::memory_order_relaxed))
                changed_[tile].store(true, std::memory_order_relaxed);
        }
    }
}

void OriginalTiles::aboutToChangeAnywhere() noexcept
{
    if (!allChanged_.load(std::memory_order_relaxed))
        allChanged_.store(true, std::memory_order_relaxed);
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

void OriginalTiles::restore(const PixelBlock& raster, ChangedTiles* written) noexcept
{
    const bool all = allChanged_.load(std::memory_order_relaxed);
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            const std::size_t tile = row * columns_ + column;
            const Pixel* copy = kept_[tile].load(std::memory_order_relaxed);
            if (copy == nullptr || !(all || changed_[tile].load(std::memory_order_relaxed)))
                continue;
            const TileArea area = tileArea(raster, column, row);
            for (std::size_t line = 0; line < area.height; ++line)
                std::memcpy(raster.row(area.y + std::int32_t(line)) + area.x, copy + line * area.width,
                            area.width * sizeof(Pixel));
            changed_[tile].store(false, std::memory_order_relaxed);
            if (written != nullptr)
                written->markTile(column, row);
        }
    }
    allChanged_.store(false, std::memory_order_relaxed);
}

} // namespace quorvel
