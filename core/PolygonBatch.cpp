#include "core/PolygonBatch.h"

#include "core/Canvas.h"
#include "core/Color.h"
#include "core/LineWalk.h"
#include "core/Raster.h"

#include <algorithm>
#include <system_error>
#include <thread>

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
    RowSpan rows{pointMarkerRect(points[0]).Top, pointMarkerRect(points[0]).Bottom};
    for (const TPoint& point : points) {
        const TRect marker = pointMarkerRect(point);
        rows.top = std::min({rows.top, marker.Top, std::int64_t{point.Y}});
        rows.bottom = std::max({rows.bottom, marker.Bottom, std::int64_t{point.Y} + 1});
    }
    return rows;
}

} // namespace

void PolygonBatch::add(std::span<const TPoint> points)
{
    points_.insert(points_.end(), points.begin(), points.end());
    ends_.push_back(points_.size());
}

void PolygonBatch::reserve(std::size_t polygons, std::size_t points)
{
    ends_.reserve(polygons);
    points_.reserve(points);
}

std::int32_t PolygonBatch::bandRows(std::int32_t width) noexcept
{
    constexpr std::int64_t kBandBytes = 512 * 1024;
    const std::int64_t rowBytes = std::int64_t{std::max(width, 1)} * std::int64_t{sizeof(Pixel)};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(kBandBytes / rowBytes, 1, INT32_MAX));
}

void PolygonBatch::draw(Raster& raster, std::int32_t rowsPerBand) const
{
    if (raster.isEmpty() || empty())
        return;
    const std::int64_t height = raster.height();
    const std::int64_t rows = rowsPerBand > 0 ? rowsPerBand : bandRows(raster.width());
    const std::size_t bands = static_cast<std::size_t>((height + rows - 1) / rows);

    // Which polygons reach into each band, in their order: counted, then
    // placed, in one block.
    std::vector<std::size_t> firstOfBand(bands + 1, 0);
    std::vector<std::pair<std::size_t, std::size_t>> bandRange(size(), {1, 0}); // empty unless set
    for (std::size_t i = 0; i < size(); ++i) {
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
            ++firstOfBand[band + 1];
    }
    for (std::size_t band = 0; band < bands; ++band)
        firstOfBand[band + 1] += firstOfBand[band];
    std::vector<std::size_t> polygonsOfBands(firstOfBand[bands]);
    std::vector<std::size_t> filled(firstOfBand.begin(), firstOfBand.end() - 1);
    for (std::size_t i = 0; i < size(); ++i)
        for (std::size_t band = bandRange[i].first; band <= bandRange[i].second; ++band)
            polygonsOfBands[filled[band]++] = i;

    const auto drawBands = [&](std::size_t first, std::size_t last) {
        for (std::size_t band = first; band < last; ++band) {
            const std::int64_t top = std::int64_t(band) * rows;
            const std::int64_t bottom = std::min(top + rows, height);
            for (std::size_t at = firstOfBand[band]; at < firstOfBand[band + 1]; ++at)
                drawPolygon(raster, polygonsOfBands[at], top, bottom);
        }
    };
    // Bands share no pixel, so a second core can take the lower half of the
    // work; small redraws are not worth a thread.
    constexpr std::size_t kWorkForTwoThreads = 20000;
    const std::size_t work = firstOfBand[bands];
    if (work < kWorkForTwoThreads || std::thread::hardware_concurrency() < 2) {
        drawBands(0, bands);
        return;
    }
    const std::size_t split = static_cast<std::size_t>(
        std::lower_bound(firstOfBand.begin(), firstOfBand.end(), work / 2) - firstOfBand.begin());
    std::thread lower;
    try {
        lower = std::thread(drawBands, split, bands);
    } catch (const std::system_error&) {
        drawBands(0, bands); // no thread to be had: all of it here
        return;
    }
    drawBands(0, split);
    lower.join();
}

// One polygon, clipped to the rows top <= y < bottom, as the canvas draws it:
// the outline inverted (each edge from its start pixel to before its end, none
// with fewer than two points), then the marker of each point.
void PolygonBatch::drawPolygon(Raster& raster, std::size_t index, std::int64_t top, std::int64_t bottom) const
{
    const std::span<const TPoint> points = polygon(index);
    Pixel* pixels = raster.pixels();
    const std::int64_t width = raster.width();
    if (points.size() >= 2) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint from = points[i];
            const TPoint to = i + 1 < points.size() ? points[i + 1] : points[0];
            if (std::max(from.Y, to.Y) < top || std::min(from.Y, to.Y) >= bottom)
                continue;
            LineWalk(from, to).walkRows(pixels, width, top, bottom, [](Pixel& p) { p ^= kInvertMask; });
        }
    }
    const Pixel colour = pixelFromColor(kPointMarkerColor);
    for (const TPoint& point : points) {
        const TRect marker = pointMarkerRect(point);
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
