#include "core/OriginalTiles.h"

#include "core/Raster.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel {

namespace {

std::size_t tilesAcross(std::int32_t pixels)
{
    return (std::size_t(pixels) + OriginalTiles::kTileSide - 1) / OriginalTiles::kTileSide;
}

} // namespace

OriginalTiles::OriginalTiles(const Raster& raster)
    : columns_(tilesAcross(raster.width())),
      rows_(tilesAcross(raster.height())),
      kept_(std::make_unique<std::atomic<Pixel*>[]>(columns_ * rows_))
{
}

OriginalTiles::~OriginalTiles() = default;

void OriginalTiles::keep(const Raster& raster, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom) noexcept
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, raster.width());
    bottom = std::min<std::int64_t>(bottom, raster.height());
    if (left >= right || top >= bottom)
        return;
    for (auto row = std::size_t(top / kTileSide); row <= std::size_t((bottom - 1) / kTileSide); ++row)
        for (auto column = std::size_t(left / kTileSide); column <= std::size_t((right - 1) / kTileSide); ++column)
            if (kept_[row * columns_ + column].load(std::memory_order_acquire) == nullptr)
                keepTile(raster, column, row);
}

void OriginalTiles::keepTile(const Raster& raster, std::size_t column, std::size_t row) noexcept
{
    const std::lock_guard<std::mutex> lock(keeping_);
    std::atomic<Pixel*>& slot = kept_[row * columns_ + column];
    if (slot.load(std::memory_order_relaxed) != nullptr)
        return; // kept by the other thread meanwhile
    const auto x = std::int32_t(column * kTileSide);
    const auto y = std::int32_t(row * kTileSide);
    const std::size_t width = std::size_t(std::min(kTileSide, raster.width() - x));
    const std::size_t height = std::size_t(std::min(kTileSide, raster.height() - y));
    Pixel* copy = takeSlot();
    if (copy == nullptr) {
        lost_.store(true, std::memory_order_relaxed);
        return;
    }
    for (std::size_t line = 0; line < height; ++line)
        std::memcpy(copy + line * width, raster.scanLine(y + std::int32_t(line)) + x, width * sizeof(Pixel));
    slot.store(copy, std::memory_order_release);
    keptTiles_.store(usedSlots_, std::memory_order_release);
}

Pixel* OriginalTiles::takeSlot() noexcept
{
    // Also true at the start (0 == 0), so the first chunk is allocated with the first kept tile.
    // Growing the vector moves only the chunk pointers; the pixels stay put and the addresses in
    // kept_ remain valid.
    if (usedSlots_ == chunks_.size() * kChunkTiles) {
        try {
            chunks_.push_back(std::make_unique_for_overwrite<Pixel[]>(kChunkTiles * kTilePixels));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Slot 130 is tile 2 of chunk 1, 2 * 4096 pixels in.
    const std::size_t slot = usedSlots_++;
    return chunks_[slot / kChunkTiles].get() + (slot % kChunkTiles) * kTilePixels;
}

void OriginalTiles::restore(Raster& raster) noexcept
{
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            std::atomic<Pixel*>& slot = kept_[row * columns_ + column];
            Pixel* copy = slot.load(std::memory_order_relaxed);
            if (copy == nullptr)
                continue;
            const auto x = std::int32_t(column * kTileSide);
            const auto y = std::int32_t(row * kTileSide);
            const std::size_t width = std::size_t(std::min(kTileSide, raster.width() - x));
            const std::size_t height = std::size_t(std::min(kTileSide, raster.height() - y));
            for (std::size_t line = 0; line < height; ++line)
                std::memcpy(raster.scanLine(y + std::int32_t(line)) + x, copy + line * width, width * sizeof(Pixel));
            slot.store(nullptr, std::memory_order_relaxed);
        }
    }
    usedSlots_ = 0;
    keptTiles_.store(0, std::memory_order_relaxed);
}

} // namespace quorvel
