#pragma once

// The raster library (core/raster/), the pixel layer: this raster, its canvas
// and what draws on it, the tiles it keeps, the reduced picture, Image1 and
// the picture holder TPicture.
// It uses only store/ and the platform library.

#include "core/raster/Canvas.h"
#include "core/raster/ChangedTiles.h"
#include "core/raster/Color.h"
#include "core/raster/OriginalTiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvel {

// A W x H block of pixels in one piece, rows top to bottom, no padding, and the
// canvas that draws on it. A raster never moves in memory, so its canvas and a
// window's view of its pixels stay valid for its whole life.
class Raster {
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

    Raster() = default; // empty
    // Both sides > 0 give a white raster; anything else an empty one. Fails with
    // a clear message when the pixels cannot be had.
    Raster(std::int32_t width, std::int32_t height) { setSize(width, height); }
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    void setSize(std::int32_t width, std::int32_t height);

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    bool isEmpty() const noexcept { return width_ == 0; }

    Pixel* pixels() noexcept { return pixels_.get(); }
    const Pixel* pixels() const noexcept { return pixels_.get(); }
    Pixel* scanLine(std::int32_t y) noexcept { return pixels_.get() + std::size_t(y) * std::size_t(width_); }
    const Pixel* scanLine(std::int32_t y) const noexcept
    {
        return pixels_.get() + std::size_t(y) * std::size_t(width_);
    }
    Pixel pixel(std::int32_t x, std::int32_t y) const noexcept { return scanLine(y)[x]; }
    std::size_t byteCount() const noexcept { return std::size_t(width_) * std::size_t(height_) * sizeof(Pixel); }

    // The drawing state of this raster; a copy of the raster gets a new one.
    TCanvas& canvas() noexcept { return canvas_; }

    // A copy of the pixels with a new canvas (and no originals kept).
    std::unique_ptr<Raster> copy() const;

    // From now on the pixels as they are now are this raster's originals: the
    // canvas keeps each tile of them before it first draws there, so that
    // restoreOriginals can bring them back. Every drawing on a raster that
    // keeps originals goes through its canvas.
    void keepOriginals() { originals_ = std::make_unique<OriginalTiles>(width_, height_); }
    bool keepsOriginals() const noexcept { return originals_ != nullptr; }
    // Whether the raster keeps its originals and can restore all of them.
    bool canRestoreOriginals() const noexcept { return originals_ && originals_->complete(); }
    // Brings back the originals where drawing changed them; only when
    // canRestoreOriginals.
    void restoreOriginals() noexcept { originals_->restore(block(), changes_.get()); }
    // Called by the canvas before it draws on left <= x < right, top <= y < bottom.
    void aboutToDraw(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const noexcept
    {
        if (originals_)
            originals_->aboutToChange(block(), left, top, right, bottom);
        if (changes_)
            changes_->mark(left, top, right, bottom);
    }
    // Whether a drawing must say where it draws: not when every tile is kept
    // (or none is to be) and no window follows the changes; it then calls
    // aboutToDrawAnywhere instead.
    bool drawingNeedsItsPlace() const noexcept { return (originals_ && !originals_->keepsAll()) || changes_; }
    void aboutToDrawAnywhere() const noexcept
    {
        if (originals_)
            originals_->aboutToChangeAnywhere();
        if (changes_)
            changes_->markAll();
    }
    // The tiles changed since a window last took them, tracked from the first
    // call on (which finds every tile changed). Fails with std::bad_alloc.
    ChangedTiles& changes()
    {
        if (!changes_)
            changes_ = std::make_unique<ChangedTiles>(width_, height_);
        return *changes_;
    }
    // The bytes kept beside the pixels for the originals.
    std::size_t originalBytes() const noexcept { return originals_ ? originals_->keptBytes() : 0; }

private:
    PixelBlock block() const noexcept { return {pixels_.get(), width_, height_}; }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::unique_ptr<Pixel[]> pixels_;
    std::unique_ptr<OriginalTiles> originals_;
    std::unique_ptr<ChangedTiles> changes_;
    TCanvas canvas_{*this};
};

} // namespace quorvel
