#pragma once

#include "core/raster/ChangedTiles.h"
#include "core/raster/Color.h"
#include "core/raster/OriginalTiles.h"
#include "core/raster/PixelWrite.h"
#include "core/raster/TileMarks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace quorvel {

// A W x H block of pixels in one piece, rows top to bottom, no padding, that
// tells every reader of its changes before it is written: reading is open,
// writing goes through write, writeAll or writeAlong, which mark the tiles
// first (keeping their originals when asked) and only then hand out the rows
// (PixelWrite). The block never moves in memory, so a window's view of its
// pixels stays valid for its whole life. Pictures paint on one of these.
class TrackedPixels {
public:
    // The most pixels one raster may hold: 4 GiB, so that a picture and the copy
    // the window shows still fit in memory together. 30,000 x 20,000 is well inside.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 30;

    // Fails with "Not enough memory for a picture of W x H pixels" unless a
    // block of bytes for a width x height picture may be had now: at most
    // kMaxPixels pixels, and bytes within the memory the process may still
    // take (availableMemory, read at each call, so that the picture is
    // refused before the allocation rather than the process killed after).
    // Every block of a picture's size is checked so just before it is made.
    // Blocks below kSmallBlockBytes are taken as fitting without asking the
    // system, so that the many small bitmaps and masks a metafile may hold
    // cost no file reads.
    static constexpr std::uint64_t kSmallBlockBytes = std::uint64_t{16} << 20;
    static void requireRoom(std::int64_t width, std::int64_t height, std::uint64_t bytes);
    // The same for the picture's pixels themselves.
    static void requireRoom(std::int64_t width, std::int64_t height)
    {
        requireRoom(width, height,
                    std::uint64_t(std::max<std::int64_t>(width, 0)) * std::uint64_t(std::max<std::int64_t>(height, 0))
                        * sizeof(Pixel));
    }

    TrackedPixels() = default; // empty
    // Both sides > 0 give a white block; anything else an empty one. Fails with
    // a clear message when the pixels cannot be had.
    TrackedPixels(std::int32_t width, std::int32_t height) { setSize(width, height); }
    TrackedPixels(const TrackedPixels&) = delete;
    TrackedPixels& operator=(const TrackedPixels&) = delete;
    ~TrackedPixels();

    void setSize(std::int32_t width, std::int32_t height);

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    bool isEmpty() const noexcept { return width_ == 0; }

    const Pixel* pixels() const noexcept { return pixels_.get(); }
    const Pixel* scanLine(std::int32_t y) const noexcept
    {
        return pixels_.get() + std::size_t(y) * std::size_t(width_);
    }
    Pixel pixel(std::int32_t x, std::int32_t y) const noexcept { return scanLine(y)[x]; }
    std::size_t byteCount() const noexcept { return std::size_t(width_) * std::size_t(height_) * sizeof(Pixel); }

    // The rows to write left <= x < right, top <= y < bottom (the rectangle may
    // reach outside; only its part inside is written), once the readers of
    // changes know.
    [[nodiscard]] PixelWrite write(std::int64_t left, std::int64_t top, std::int64_t right,
                                   std::int64_t bottom) noexcept
    {
        if (drawingNeedsItsPlace())
            aboutToDraw(left, top, right, bottom);
        else
            aboutToDrawAnywhere();
        return rows();
    }
    // The rows to paint over the whole block.
    [[nodiscard]] PixelWrite writeAll() noexcept { return write(0, 0, width_, height_); }
    // The rows for a drawing that says where it goes piece by piece, as a long
    // slanted line does: tellPlaces(mark) calls mark(left, top, right, bottom)
    // for each piece. It is called only when a reader needs the places (see
    // drawingNeedsItsPlace), so that it costs nothing otherwise.
    template <typename TellPlaces>
    [[nodiscard]] PixelWrite writeAlong(TellPlaces&& tellPlaces) noexcept
    {
        if (drawingNeedsItsPlace())
            tellPlaces([this](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
                aboutToDraw(left, top, right, bottom);
            });
        else
            aboutToDrawAnywhere();
        return rows();
    }

    // From now on the pixels as they are now are the originals: each tile of
    // them is kept before it is first written, so that restoreOriginals can
    // bring them back.
    void keepOriginals();
    bool keepsOriginals() const noexcept { return originals_ != nullptr; }
    // Whether the originals are kept and all of them can be restored.
    bool canRestoreOriginals() const noexcept { return originals_ && originals_->complete(); }
    // Brings back the originals where writing changed them; only when
    // canRestoreOriginals. The tiles written back count as changed for the
    // other readers.
    void restoreOriginals() noexcept { originals_->restore(block()); }
    // The same for the rows top <= y < bottom only (OriginalTiles::restoreRows).
    void restoreOriginalRows(std::int64_t top, std::int64_t bottom) noexcept
    {
        originals_->restoreRows(block(), top, bottom);
    }
    // From now on reader follows the changes, starting from none.
    void followChanges(ChangeReader reader) { marks().follow(reader, false); }
    // Whether anything was written since reader started to follow or last
    // asked; forgets it. False while reader does not follow.
    bool takeChanges(ChangeReader reader) noexcept;
    bool followsChanges(ChangeReader reader) const noexcept { return marks_ && marks_->follows(reader); }
    // Whether a writing must say where it goes: not when every tile is kept
    // (or none is to be) and no window follows the changes; it is then marked
    // as changing anything.
    bool drawingNeedsItsPlace() const noexcept
    {
        return (originals_ && !originals_->keepsAll()) || changes_.has_value();
    }
    // The tiles changed since a window last took them, tracked from the first
    // call on (which finds every tile changed). Fails with std::bad_alloc.
    ChangedTiles& changes();
    // The bytes kept beside the pixels for the originals.
    std::size_t originalBytes() const noexcept { return originals_ ? originals_->keptBytes() : 0; }

protected:
    // Gives copy (an empty block) these pixels, and nothing else: no originals
    // kept, no changes followed.
    void copyPixelsTo(TrackedPixels& copy) const;

private:
    PixelBlock block() const noexcept { return {pixels_.get(), width_, height_}; }
    PixelWrite rows() noexcept { return {pixels_.get(), std::size_t(width_)}; }
    TileMarks& marks();
    void aboutToDraw(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) noexcept
    {
        // The originals mark the tiles as they keep them.
        if (originals_)
            originals_->aboutToChange(block(), left, top, right, bottom);
        else if (marks_)
            marks_->mark(left, top, right, bottom);
    }
    void aboutToDrawAnywhere() noexcept
    {
        if (marks_)
            marks_->markAll();
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::unique_ptr<Pixel[]> pixels_;
    std::unique_ptr<TileMarks> marks_;
    std::unique_ptr<OriginalTiles> originals_;
    std::optional<ChangedTiles> changes_;
};

} // namespace quorvel
