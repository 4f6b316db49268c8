#include "core/redraw/PartialRedraw.h"

#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"
#include "core/redraw/Redraw.h"
#include "core/redraw/StoredPolygonDrawing.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Rows top <= y < bottom.
struct Rows {
    std::int64_t top;
    std::int64_t bottom;
};

// The rows a polygon's outline and markers reach within a picture of height
// rows, as the redraw's bands count them; none (top >= bottom) for no point.
Rows rowsReached(std::span<const TPoint> points, std::int64_t height)
{
    if (points.empty())
        return {0, 0};
    const auto [highest, lowest]
        = std::minmax_element(points.begin(), points.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
    return {std::max<std::int64_t>(pointMarkerRect(*highest).Top, 0),
            std::min<std::int64_t>(pointMarkerRect(*lowest).Bottom, height)};
}

bool samePolygon(std::span<const TPoint> a, std::span<const TPoint> b) { return std::ranges::equal(a, b); }

// The rows where before and after differ, merged and in order; nullopt when
// more than PartialRedraw::kMostChanged polygons differ on either side.
std::optional<std::vector<Rows>> changedRows(const PolygonBatch& before, const PolygonBatch& after, std::int64_t height)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t same = 0; // polygons alike at the start
    while (same < shorter && samePolygon(before.polygon(same), after.polygon(same)))
        ++same;
    std::size_t sameAtEnd = 0;
    while (same + sameAtEnd < shorter
           && samePolygon(before.polygon(before.size() - 1 - sameAtEnd), after.polygon(after.size() - 1 - sameAtEnd)))
        ++sameAtEnd;
    if (before.size() - same - sameAtEnd > PartialRedraw::kMostChanged
        || after.size() - same - sameAtEnd > PartialRedraw::kMostChanged)
        return std::nullopt;

    std::vector<Rows> rows;
    for (const PolygonBatch* batch : {&before, &after})
        for (std::size_t i = same; i + sameAtEnd < batch->size(); ++i)
            if (const Rows reach = rowsReached(batch->polygon(i), height); reach.top < reach.bottom)
                rows.push_back(reach);
    std::sort(rows.begin(), rows.end(), [](Rows a, Rows b) { return a.top < b.top; });
    std::vector<Rows> merged;
    for (const Rows& r : rows) {
        if (!merged.empty() && r.top <= merged.back().bottom)
            merged.back().bottom = std::max(merged.back().bottom, r.bottom);
        else
            merged.push_back(r);
    }
    return merged;
}

// Draws on raster, in their order, each polygon of batch clipped to each of
// rows it reaches into.
void drawWithin(const PolygonBatch& batch, const std::vector<Rows>& rows, Raster& raster)
{
    TCanvas canvas(raster);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const Rows reach = rowsReached(batch.polygon(i), raster.height());
        for (const Rows& r : rows) {
            if (reach.top >= r.bottom || r.top >= reach.bottom)
                continue;
            canvas.setRowClip(r.top, r.bottom);
            drawStoredPolygon(canvas, batch.polygon(i));
        }
    }
}

} // namespace

std::optional<Failure> PartialRedraw::redrawAll(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image)
{
    std::optional<Failure> failure = redrawStoredPolygons(stored, polygons, image);
    if (Raster* raster = image.raster(); raster != nullptr && !raster->isEmpty())
        remember(stored.read(polygons).batch, *raster);
    else
        raster_ = nullptr;
    return failure;
}

bool PartialRedraw::redrawChanged(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image,
                                  bool pictureCurrent)
{
    Raster* raster = image.raster();
    if (!pictureCurrent || raster == nullptr || raster != raster_ || !raster->canRestoreOriginals()
        || !raster->followsChanges(ChangeReader::redraw) || raster->takeChanges(ChangeReader::redraw))
        return false;
    const PolygonBatch& now = stored.read(polygons).batch;
    std::optional<std::vector<Rows>> rows;
    try {
        rows = changedRows(drawn_, now, raster->height());
    } catch (const std::bad_alloc&) {
        return false; // nothing restored yet: the whole redraw takes over
    }
    if (!rows)
        return false;
    for (const Rows& r : *rows)
        raster->restoreOriginalRows(r.top, r.bottom);
    drawWithin(now, *rows, *raster);
    image.renewCanvas();
    now.leaveAsDrawn(image.Canvas());
    remember(now, *raster);
    return true;
}

// A copy of batch's points, without the bands a drawing adds, and from now on
// anything drawn on raster but by this redraw is seen.
void PartialRedraw::remember(const PolygonBatch& batch, Raster& raster)
{
    try {
        drawn_.assignPolygons(batch);
        raster.followChanges(ChangeReader::redraw);
        raster_ = &raster;
    } catch (const std::bad_alloc&) {
        raster_ = nullptr; // the next change is redrawn whole
    }
}

} // namespace quorvel
