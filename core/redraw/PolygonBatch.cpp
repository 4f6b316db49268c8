#include "core/redraw/PolygonBatch.h"

#include "core/platform/CacheWarming.h"
#include "core/platform/SideBySide.h"
#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"
#include "core/redraw/StoredPolygonDrawing.h"

#include <algorithm>

namespace quorvel {

namespace {

// Room for more elements in values: at least twice what it had when it has
// to move, so that adding a few at a time, redraw after redraw, stays linear.
template <typename T>
void reserveMore(std::vector<T>& values, std::size_t more)
{
    const std::size_t needed = values.size() + more;
    if (needed > values.capacity())
        values.reserve(std::max(needed, 2 * values.capacity()));
}

} // namespace

void PolygonBatch::reserve(std::size_t polygons, std::size_t points)
{
    reserveMore(ends_, polygons);
    reserveMore(points_, points);
}

void PolygonBatch::add(std::span<const TPoint> points)
{
    points_.insert(points_.end(), points.begin(), points.end());
    ends_.push_back(points_.size());
    bands_ = {};
}

void PolygonBatch::setPoints(std::size_t index, std::span<const TPoint> points) noexcept
{
    std::copy(points.begin(), points.end(), points_.begin() + std::ptrdiff_t(firstPointOf(index)));
    bands_ = {};
}

void PolygonBatch::keepFirst(std::size_t count)
{
    if (count >= size())
        return;
    ends_.resize(count);
    points_.resize(count == 0 ? 0 : ends_.back());
    bands_ = {};
}

void PolygonBatch::assignPolygons(const PolygonBatch& other)
{
    points_.assign(other.points_.begin(), other.points_.end());
    ends_.assign(other.ends_.begin(), other.ends_.end());
    bands_ = {};
}

std::int32_t PolygonBatch::bandRows(std::int32_t width) noexcept
{
    constexpr std::int64_t kBandBytes = 512 * 1024;
    const std::int64_t rowBytes = std::int64_t{std::max(width, 1)} * std::int64_t{sizeof(Pixel)};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(kBandBytes / rowBytes, 1, INT32_MAX));
}

void PolygonBatch::sortIntoBands(std::int64_t rows, std::int64_t height)
{
    const std::size_t bandCount = static_cast<std::size_t>((height + rows - 1) / rows);
    // The bands each polygon reaches, [first, last]: the rows of its outline
    // and markers, which the markers of its highest and lowest points bound.
    struct Reach {
        std::size_t first = 1;
        std::size_t last = 0; // none unless set
    };
    std::vector<Reach> reach(size());
    std::vector<std::size_t> polygonsOf(bandCount + 1, 0), pointsOf(bandCount + 1, 0);
    for (std::size_t i = 0; i < size(); ++i) {
        const std::span<const TPoint> points = polygon(i);
        if (points.empty())
            continue;
        const auto [highest, lowest]
            = std::minmax_element(points.begin(), points.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
        const std::int64_t top = std::max<std::int64_t>(pointMarkerRect(*highest).Top, 0);
        const std::int64_t bottom = std::min<std::int64_t>(pointMarkerRect(*lowest).Bottom, height);
        if (top >= bottom)
            continue;
        reach[i] = {static_cast<std::size_t>(top / rows), static_cast<std::size_t>((bottom - 1) / rows)};
        for (std::size_t band = reach[i].first; band <= reach[i].last; ++band) {
            ++polygonsOf[band + 1];
            pointsOf[band + 1] += points.size();
        }
    }
    // Where each band's polygons and points start, then each band's filled in.
    for (std::size_t band = 0; band < bandCount; ++band) {
        polygonsOf[band + 1] += polygonsOf[band];
        pointsOf[band + 1] += pointsOf[band];
    }
    Bands bands{rows, height, polygonsOf, std::vector<std::size_t>(polygonsOf.back()),
                std::vector<TPoint>(pointsOf.back())};
    for (std::size_t i = 0; i < size(); ++i) {
        const std::span<const TPoint> points = polygon(i);
        for (std::size_t band = reach[i].first; band <= reach[i].last; ++band) {
            std::copy(points.begin(), points.end(), bands.points.begin() + std::ptrdiff_t(pointsOf[band]));
            pointsOf[band] += points.size();
            bands.ends[polygonsOf[band]++] = pointsOf[band];
        }
    }
    bands_ = std::move(bands);
}

void PolygonBatch::drawBands(Raster& raster, std::size_t first, std::size_t last) const
{
    TCanvas canvas(raster);
    for (std::size_t band = first; band < last; ++band) {
        const std::int64_t top = std::int64_t(band) * bands_.rows;
        const std::int64_t bottom = std::min(top + bands_.rows, bands_.height);
        const std::size_t rowBytes = std::size_t(raster.width()) * sizeof(Pixel);
        warmCache(raster.scanLine(static_cast<std::int32_t>(top)), std::size_t(bottom - top) * rowBytes);
        canvas.setRowClip(top, bottom);
        for (std::size_t j = bands_.first[band]; j < bands_.first[band + 1]; ++j) {
            const std::size_t begin = j == 0 ? 0 : bands_.ends[j - 1];
            drawStoredPolygon(canvas, {bands_.points.data() + begin, bands_.ends[j] - begin});
        }
    }
}

// Each polygon sets the outline's pen and brush, and one with points the
// markers' brush after them: the last with points leaves the brush colour, the
// very last the rest.
void PolygonBatch::leaveAsDrawn(TCanvas& canvas) const noexcept
{
    if (empty())
        return;
    std::size_t lastWithPoints = size() - 1;
    while (lastWithPoints > 0 && polygon(lastWithPoints).empty())
        --lastWithPoints;
    quorvel::leaveAsDrawn(canvas, polygon(lastWithPoints));
    quorvel::leaveAsDrawn(canvas, polygon(size() - 1));
}

void PolygonBatch::draw(Raster& raster, std::int32_t rowsPerBand)
{
    if (raster.isEmpty() || empty())
        return;
    const std::int64_t rows = rowsPerBand > 0 ? rowsPerBand : bandRows(raster.width());
    if (bands_.rows != rows || bands_.height != raster.height())
        sortIntoBands(rows, raster.height());
    // Bands share no pixel, so a second thread can take the lower half of the
    // work.
    const std::size_t work = bands_.ends.size();
    const std::size_t split = static_cast<std::size_t>(
        std::lower_bound(bands_.first.begin(), bands_.first.end(), work / 2) - bands_.first.begin());
    inTwoParts(bands_.count(), std::min(split, bands_.count()), work >= kWorthTwoThreads,
               [&](std::size_t first, std::size_t last, int) { drawBands(raster, first, last); });
}

} // namespace quorvel
