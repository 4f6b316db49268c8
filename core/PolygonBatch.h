#pragma once

#include "store/PointReading.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

class Raster;

// The polygons of one redraw, gathered first and then drawn band by band.
//
// Each polygon is drawn as the redraw always drew it: its outline with every
// pixel inverted, then a red marker on each point. Drawn one polygon after
// another, polygons stored in no order of place land all over a large picture,
// and nearly every pixel they change has left the cache; the redraw then waits
// on memory most of its time. Here the picture is cut into bands of rows small
// enough to stay in the cache, and each band gets, in their order, the
// polygons that reach into it, clipped to its rows. A pixel lies in one band
// only and sees the same changes in the same order, so the result is
// exactly that of drawing the polygons one after another. For the same reason
// two threads can draw a large batch, each its own bands.
class PolygonBatch {
public:
    void add(std::span<const TPoint> points);
    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::span<const TPoint> polygon(std::size_t index) const noexcept
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return {points_.data() + begin, ends_[index] - begin};
    }
    // Room for polygons and points without moving the memory, when known.
    void reserve(std::size_t polygons, std::size_t points);

    // Draws every polygon on raster, in bands of bandRows(width) rows, or of
    // rowsPerBand rows when that is given.
    void draw(Raster& raster, std::int32_t rowsPerBand = 0) const;

    // The rows of a band: about half a megabyte of pixels, a part of the
    // cache nearest the processor. At least one row.
    static std::int32_t bandRows(std::int32_t width) noexcept;

private:
    void drawPolygon(Raster& raster, std::size_t index, std::int64_t top, std::int64_t bottom) const;

    std::vector<TPoint> points_;
    std::vector<std::size_t> ends_; // polygon i's points are [ends_[i - 1], ends_[i])
};

} // namespace quorvel
