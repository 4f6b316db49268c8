#include "core/PolygonBatch.h"

#include "core/Canvas.h"
#include "core/Color.h"
#include "core/LineWalk.h"
#include "core/Raster.h"
#include "core/SideBySide.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvel {

namespace {

// The rows a polygon can change, those of its outline and of its markers:
// top <= y < bottom.
struct RowSpan {
    std::int64_t top;
    std::int64_t bottom;
};

RowSpan rowsReached(std::span<const TPoint> points)
{
    std::int32_t highest = points[0].Y;
    std::int32_t lowest = points[0].Y;
    for (const TPoint& point : points) {
        highest = std::min(highest, point.Y);
        lowest = std::max(lowest, point.Y);
    }
    // A marker reaches past its point both ways, so the markers of the
    // highest and lowest points bound the outline too.
    return {pointMarkerRect({0, highest}).Top, pointMarkerRect({0, lowest}).Bottom};
}

// Reads the rows top <= y < bottom into the cache in one sweep, which the
// processor can run well ahead of, rather than a miss at a time as the
// polygons reach their pixels. (Prefetch hints alone proved weaker here.)
void readIntoCache(const Raster& raster, std::int64_t top, std::int64_t bottom)
{
    const char* bytes = reinterpret_cast<const char*>(raster.pixels() + top * raster.width());
    const std::size_t size = std::size_t(bottom - top) * std::size_t(raster.width()) * sizeof(Pixel);
    std::uint32_t sum = 0;
    for (std::size_t offset = 0; offset < size; offset += 64)
        sum += *reinterpret_cast<const volatile std::uint32_t*>(bytes + offset);
    asm volatile("" : : "r"(sum)); // the reads are the point, not the sum
}

} // namespace

void PolygonBatch::add(std::span<const TPoint> points)
{
    points_.insert(points_.end(), points.begin(), points.end());
    ends_.push_back(points_.size());
}

void PolygonBatch::makeRoom(std::vector<std::size_t> ends)
{
    ends_ = std::move(ends);
    points_.assign(ends_.empty() ? 0 : ends_.back(), TPoint{});
}

void PolygonBatch::keepFirst(std::size_t count)
{
    if (count >= size())
        return;
    ends_.resize(count);
    points_.resize(count == 0 ? 0 : ends_.back());
}

std::int32_t PolygonBatch::bandRows(std::int32_t width) noexcept
{
    constexpr std::int64_t kBandBytes = 512 * 1024;
    const std::int64_t rowBytes = std::int64_t{std::max(width, 1)} * std::int64_t{sizeof(Pixel)};
    // At 4 bytes a pixel, a width of 1000 gives 524288 / 4000 = 131 rows. A row larger than the
    // budget would give 0, and sortIntoBands divides by this.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(kBandBytes / rowBytes, 1, INT32_MAX));
}

void PolygonBatch::draw(Raster& raster, std::int32_t rowsPerBand) const
{
    if (raster.isEmpty() || empty())
        return;
    const std::int64_t height = raster.height();
    const std::int64_t rows = rowsPerBand > 0 ? rowsPerBand : bandRows(raster.width());
    const std::size_t bands = static_cast<std::size_t>((height + rows - 1) / rows);

    // Which polygons reach into each band, in their order. Each part of the
    // polygons is counted per band, then placed, its own part of each band's
    // list after the part before it: the first half's polygons come first.
    const std::size_t half = size() / 2;
    std::vector<std::pair<std::size_t, std::size_t>> bandRange(size(), {1, 0}); // empty unless set
    std::vector<std::size_t> perBand[2] = {std::vector<std::size_t>(bands, 0), std::vector<std::size_t>(bands, 0)};
    inTwoParts(size(), half, size() >= kWorthTwoThreads, [&](std::size_t begin, std::size_t end, int part) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::span<const TPoint> points = polygon(i);
            if (points.empty())
                continue;
            const RowSpan reached = rowsReached(points);
            const std::int64_t top = std::max<std::int64_t>(reached.top, 0);
            const std::int64_t bottom = std::min(reached.bottom, height);
            if (top >= bottom)
                continue;
            bandRange[i] = {static_cast<std::size_t>(top / rows), static_cast<std::size_t>((bottom - 1) / rows)};
            for (std::size_t band = bandRange[i].first; band <= bandRange[i].second; ++band)
                ++perBand[part][band];
        }
    });
    std::vector<std::size_t> firstOfBand(bands + 1, 0);
    for (std::size_t band = 0; band < bands; ++band) {
        const std::size_t first = firstOfBand[band];
        firstOfBand[band + 1] = first + perBand[0][band] + perBand[1][band];
        perBand[1][band] = first + perBand[0][band]; // now where each part places next
        perBand[0][band] = first;
    }
    std::vector<PointRange> polygonsOfBands(firstOfBand[bands]);
    inTwoParts(size(), half, size() >= kWorthTwoThreads, [&](std::size_t begin, std::size_t end, int part) {
        std::vector<std::size_t>& next = perBand[part];
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t band = bandRange[i].first; band <= bandRange[i].second; ++band)
                polygonsOfBands[next[band]++] = rangeOf(i);
    });

    // Bands share no pixel, so a second thread can take the lower half of the
    // work.
    const std::size_t work = firstOfBand[bands];
    const std::size_t split = static_cast<std::size_t>(
        std::lower_bound(firstOfBand.begin(), firstOfBand.end(), work / 2) - firstOfBand.begin());
    inTwoParts(bands, split, work >= kWorthTwoThreads, [&](std::size_t first, std::size_t last, int) {
        for (std::size_t band = first; band < last; ++band) {
            const std::int64_t top = std::int64_t(band) * rows;
            const std::int64_t bottom = std::min(top + rows, height);
            // The band's pixels and each polygon's points are had ahead of
            // their use, so that the drawing seldom waits for memory.
            readIntoCache(raster, top, bottom);
            constexpr std::size_t kAhead = 32;
            for (std::size_t at = firstOfBand[band]; at < firstOfBand[band + 1]; ++at) {
                if (at + kAhead < firstOfBand[band + 1]) {
                    const PointRange ahead = polygonsOfBands[at + kAhead];
                    __builtin_prefetch(points_.data() + ahead.begin);
                    __builtin_prefetch(points_.data() + ahead.end - 1);
                }
                const PointRange range = polygonsOfBands[at];
                drawPolygon(raster, {points_.data() + range.begin, range.end - range.begin}, top, bottom);
            }
        }
    });
}

// One polygon, clipped to the rows top <= y < bottom, as the canvas draws it:
// the outline inverted (each edge from its start pixel to before its end, none
// with fewer than two points), then the marker of each point.
void PolygonBatch::drawPolygon(Raster& raster, std::span<const TPoint> points, std::int64_t top, std::int64_t bottom)
{
    Pixel* pixels = raster.pixels();
    const std::int64_t width = raster.width();
    const auto invert = [](Pixel& p) { p ^= kInvertMask; };
    const auto inside = [&](TPoint p) { return p.X >= 0 && p.X < width && p.Y >= top && p.Y < bottom; };
    if (points.size() >= 2) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint from = points[i];
            const TPoint to = i + 1 < points.size() ? points[i + 1] : points[0];
            if (inside(from) && inside(to))
                LineWalk::walkInside(pixels, width, from, to, invert);
            else if (std::max(from.Y, to.Y) >= top && std::min(from.Y, to.Y) < bottom)
                LineWalk(from, to).walkRows(pixels, width, top, bottom, invert);
        }
    }
    const Pixel colour = pixelFromColor(kPointMarkerColor);
    const Pixel markerRow[4] = {colour, colour, colour, colour};
    for (const TPoint& point : points) {
        const TRect marker = pointMarkerRect(point);
        if (marker.Left >= 0 && marker.Right <= width && marker.Top >= top && marker.Bottom <= bottom) {
            // The common case, the whole marker inside: four rows of four.
            Pixel* at = pixels + marker.Top * width + marker.Left;
            for (int row = 0; row < 4; ++row, at += width)
                std::memcpy(at, markerRow, sizeof markerRow);
            continue;
        }
        const std::int64_t left = std::max<std::int64_t>(marker.Left, 0);
        const std::int64_t right = std::min(marker.Right, width);
        if (left >= right)
            continue;
        const std::int64_t markerBottom = std::min(marker.Bottom, bottom);
        for (std::int64_t y = std::max(marker.Top, top); y < markerBottom; ++y)
            std::fill(pixels + y * width + left, pixels + y * width + right, colour);
    }
}

} // namespace quorvel
