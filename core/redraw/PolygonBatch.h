#pragma once

#include "store/format/Point.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

class Raster;
class TCanvas;

// The polygons of one redraw, gathered first and then drawn band by band.
//
// Each polygon is drawn as the redraw always drew it (drawStoredPolygon). Drawn
// one polygon after another, polygons stored in no order of place land all
// over a large picture, and nearly every pixel they change has left the cache;
// the redraw then waits on memory most of its time. Here the picture is cut
// into bands of rows small enough to stay in the cache, and each band gets, in
// their order, the polygons that reach into it, drawn by the same canvas code
// with the canvas limited to the band's rows. A pixel lies in one band only
// and sees the same changes in the same order, so the result is exactly that
// of drawing the polygons one after another. Drawn one by one instead, 100,000
// scattered polygons over 12 megapixels take 3.9 times as long (bench_plg's
// Redraw_scattered, 7 paired runs: medians 117.5 ms against 30.3 ms; stored
// row by row, Redraw_inRows, 1.6 times).
//
// Each band keeps its own copy of its polygons' points, made at the first
// drawing and kept until the polygons change, so that drawing a band reads
// its points front to back instead of from all over the batch: without the
// copies Redraw_scattered takes 1.4 times as long (45.9 ms against 30.3 ms).
class PolygonBatch {
public:
    // Room for polygons more polygons of points more points in all, taken
    // before they are added so that a large batch is not moved as it grows.
    void reserve(std::size_t polygons, std::size_t points);
    void add(std::span<const TPoint> points);
    // Keeps only the first count polygons.
    void keepFirst(std::size_t count);
    // Holds other's polygons instead, without its bands, in the room it has.
    void assignPolygons(const PolygonBatch& other);

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::span<const TPoint> polygon(std::size_t index) const noexcept
    {
        return {points_.data() + firstPointOf(index), ends_[index] - firstPointOf(index)};
    }
    // Overwrites polygon index's points with as many others.
    void setPoints(std::size_t index, std::span<const TPoint> points) noexcept;

    // Draws every polygon on raster, in bands of bandRows(width) rows, or of
    // rowsPerBand rows when that is given.
    void draw(Raster& raster, std::int32_t rowsPerBand = 0);

    // Sets canvas's pen and brush as drawing the polygons one after another on
    // it would leave them, without drawing: draw works on canvases of its own.
    void leaveAsDrawn(TCanvas& canvas) const noexcept;

    // The rows of a band: about half a megabyte of pixels, a part of the
    // cache nearest the processor. At least one row.
    static std::int32_t bandRows(std::int32_t width) noexcept;

    // Below this many polygon-band pieces to draw, a second thread costs more
    // than it saves: 1,000 scattered polygons (about 1,500 pieces) redraw in
    // 5.3 ms with it against 5.2 ms without, and by 12,000 the two are even
    // (Redraw_scattered with fewer polygons, 5 paired runs each).
    static constexpr std::size_t kWorthTwoThreads = 20000;

private:
    std::size_t firstPointOf(std::size_t index) const noexcept { return index == 0 ? 0 : ends_[index - 1]; }

    // The polygons of each band, each band's after the band before's: band
    // b's are those from first[b] to first[b + 1] - 1, and polygon j of them
    // has the points from ends[j - 1] to ends[j] - 1 (0 for the very first).
    struct Bands {
        std::int64_t rows = 0;
        std::int64_t height = 0;
        std::vector<std::size_t> first;
        std::vector<std::size_t> ends;
        std::vector<TPoint> points;

        std::size_t count() const noexcept { return first.empty() ? 0 : first.size() - 1; }
    };
    void sortIntoBands(std::int64_t rows, std::int64_t height);
    void drawBands(Raster& raster, std::size_t first, std::size_t last) const;

    std::vector<TPoint> points_;
    std::vector<std::size_t> ends_; // polygon i's points are [ends_[i - 1], ends_[i])
    Bands bands_;                   // none (rows 0) until drawn, and after each change
};

} // namespace quorvel
