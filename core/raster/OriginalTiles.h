#pragma once

#include "core/raster/Color.h"
#include "core/raster/TileMarks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel {

// A raster's pixels as the tiles see them: rows top to bottom, no padding.
struct PixelBlock {
    Pixel* pixels;
    std::int32_t width;
    std::int32_t height;

    Pixel* row(std::int32_t y) const noexcept { return pixels + std::size_t(y) * std::size_t(width); }
};

// The pixels a raster had when its picture was painted, kept tile by tile just
// before a mark first changes a tile. A restore then writes back only the
// tiles that marks changed, instead of painting the whole picture again from a
// second full copy of it: the picture is held once, and a restore costs what
// the marks covered, not what the picture holds.
//
// A kept tile stays kept after a restore, so that marks drawn there again
// (every redraw draws the same polygons) copy nothing: the copies grow to what
// marks have covered since the picture was painted, and no further.
//
// Tiles are those of the raster's tile map (TileMarks), whose restore bit says
// which kept tiles marks changed since the last restore. Keeping is safe from two threads at once, as the redraw's
// bands draw side by side: a tile is copied whole before any thread may change it.
class OriginalTiles {
public:
    static constexpr std::int32_t kTileSide = TileMarks::kTileSide;

    // Nothing kept yet: the raster's pixels as they are now are the originals.
    // From now on marks follows the restore, with no tile changed.
    explicit OriginalTiles(TileMarks& marks);
    ~OriginalTiles();
    OriginalTiles(const OriginalTiles&) = delete;
    OriginalTiles& operator=(const OriginalTiles&) = delete;

    // Called before the pixels left <= x < right, top <= y < bottom change:
    // keeps each tile they touch that is not kept yet, and marks it in the
    // tile map for every reader, in the same pass. The rectangle may reach
    // outside. Never fails: a tile that finds no
    // memory is lost instead (see complete).
    void aboutToChange(const PixelBlock& raster, std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom) noexcept;
    // Once every tile is kept, a drawing need not say where it draws: marked
    // anywhere, the next restore writes back every tile.
    bool keepsAll() const noexcept { return keptTiles_.load(std::memory_order_acquire) == tileCount(); }

    // Whether every tile changed since the picture was painted was kept; if
    // not, the picture must be painted again to be restored.
    bool complete() const noexcept { return !lost_.load(std::memory_order_relaxed); }
    // Writes every changed tile back into raster; the raster then holds its
    // originals again when complete. Each tile written back is marked for the
    // other readers of changes. Not while another thread draws.
    void restore(const PixelBlock& raster) noexcept;
    // Writes back the kept pixels of the rows top <= y < bottom, whatever the
    // marks say, and marks their tiles for the other readers; the marks for
    // the restore stay, so that the next restore still writes back the whole
    // tiles. When complete, those rows then hold their originals. Not while
    // another thread draws.
    void restoreRows(const PixelBlock& raster, std::int64_t top, std::int64_t bottom) noexcept;

    // The bytes of the kept tiles, beside the raster.
    std::size_t keptBytes() const noexcept { return usedSlots_ * kTilePixels * sizeof(Pixel); }

private:
    static constexpr std::size_t kTilePixels = std::size_t(kTileSide) * kTileSide;
    // Kept tiles are stored in chunks of this many, 2 MiB each.
    static constexpr std::size_t kChunkTiles = 128;

    std::size_t tileCount() const noexcept { return columns_ * rows_; }
    void keepTile(const PixelBlock& raster, std::size_t column, std::size_t row) noexcept;
    // Room for one more tile, or null when there is no memory for it.
    Pixel* takeSlot() noexcept;

    TileMarks& marks_;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    // Per tile, row by row: its kept pixels, or null while it was never changed.
    std::unique_ptr<std::atomic<Pixel*>[]> kept_;
    std::vector<std::unique_ptr<Pixel[]>> chunks_;
    std::size_t usedSlots_ = 0;
    // usedSlots_ as the drawing threads may read it without the lock.
    std::atomic<std::size_t> keptTiles_{0};
    std::atomic<bool> lost_{false};
    std::mutex keeping_;
};

} // namespace quorvel
