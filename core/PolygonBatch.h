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
    // Makes the batch one of polygons whose points are set afterwards through
    // pointsToSet: polygon i's points end where ends[i] says, counted from the
    // first polygon's first point. Until set they are (0, 0).
    void makeRoom(std::vector<std::size_t> ends);
    std::span<TPoint> pointsToSet(std::size_t index) noexcept
    {
        const PointRange range = rangeOf(index);
        return {points_.data() + range.begin, range.end - range.begin};
    }
    // Keeps only the first count polygons.
    void keepFirst(std::size_t count);

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::span<const TPoint> polygon(std::size_t index) const noexcept
    {
        const PointRange range = rangeOf(index);
        return {points_.data() + range.begin, range.end - range.begin};
    }

    // Draws every polygon on raster, in bands of bandRows(width) rows, or of
    // rowsPerBand rows when that is given.
    void draw(Raster& raster, std::int32_t rowsPerBand = 0) const;

    // The rows of a band: about half a megabyte of pixels, a part of the
    // cache nearest the processor. At least one row.
    static std::int32_t bandRows(std::int32_t width) noexcept;

    // Below this many polygons, or polygon-band pieces to draw, a second
    // thread costs more than it saves.
    static constexpr std::size_t kWorthTwoThreads = 20000;

private:
    // Where one polygon's points lie in points_: [begin, end).
    struct PointRange {
        std::size_t begin;
        std::size_t end;
    };
    PointRange rangeOf(std::size_t index) const noexcept { return {index == 0 ? 0 : ends_[index - 1], ends_[index]}; }

    static void drawPolygon(Raster& raster, std::span<const TPoint> points, std::int64_t top, std::int64_t bottom);

    std::vector<TPoint> points_;
    std::vector<std::size_t> ends_; // polygon i's points are [ends_[i - 1], ends_[i])
};

} // namespace quorvel
