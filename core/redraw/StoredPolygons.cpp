#include "core/redraw/StoredPolygons.h"

#include "store/format/PointReading.h"
#include "store/format/PolygonLimits.h"
#include "store/format/QuotedLabel.h"

#include <algorithm>
#include <array>
#include <string>

namespace quorvel {

namespace {

// Reads the points of polygon into points, which has room for as many as the
// capture allows; the failure that ends the reading, if any. A polygon with
// more points than that (a file or an edit can make one) is refused by name.
std::optional<Failure> readPolygon(const TreeNode& polygon, std::span<TPoint> points, std::size_t& count)
{
    count = static_cast<std::size_t>(polygon.childCount());
    if (count > points.size())
        return Failure("Polygon \"" + quotedLabel(polygon.label()) + "\" has more than " + std::to_string(points.size())
                       + " points");
    for (std::size_t i = 0; i < count; ++i) {
        PointOrFailure read = readPointOrFailure(*polygon.child(static_cast<int>(i)));
        if (Failure* failure = std::get_if<Failure>(&read))
            return std::move(*failure);
        points[i] = std::get<TPoint>(read);
    }
    return std::nullopt;
}

} // namespace

StoredPolygons::StoredPolygons(PolygonTree& tree) : tree_(tree) { tree_.addObserver(this); }

StoredPolygons::~StoredPolygons() { tree_.removeObserver(this); }

StoredPolygons::Reading StoredPolygons::read(const TreeNode& polygons)
{
    if (&polygons != polygons_) {
        forgetAll();
        polygons_ = &polygons;
    }
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    for (const std::size_t polygon : touched_)
        readAgain(polygon);
    touched_.clear();

    const auto polygonCount = static_cast<std::size_t>(polygons.childCount());
    reserveFor(polygons, batch_.size(), polygonCount);
    std::array<TPoint, kMaxCorners> points{};
    for (std::size_t i = batch_.size(); i < polygonCount; ++i) {
        std::size_t count = 0;
        if (std::optional<Failure> failure = readPolygon(*polygons.child(static_cast<int>(i)), points, count))
            return {batch_, std::move(failure)};
        batch_.add({points.data(), count});
    }
    return {batch_, std::nullopt};
}

// Room in the batch for polygons from first to end of polygons, at most a
// polygon's slots of points each, so that a large batch is filled in place.
void StoredPolygons::reserveFor(const TreeNode& polygons, std::size_t first, std::size_t end)
{
    std::size_t points = 0;
    for (std::size_t i = first; i < end; ++i)
        points += std::min<std::size_t>(static_cast<std::size_t>(polygons.child(static_cast<int>(i))->childCount()),
                                        kMaxCorners);
    batch_.reserve(end - first, points);
}

// A polygon kept whose coordinates changed, read again in its place: it keeps
// its number of points, which only adding or removing a point changes.
void StoredPolygons::readAgain(std::size_t polygon)
{
    if (polygon >= batch_.size())
        return;
    std::array<TPoint, kMaxCorners> points{};
    std::size_t count = 0;
    if (readPolygon(*polygons_->child(static_cast<int>(polygon)), points, count)
        || count != batch_.polygon(polygon).size()) {
        forgetFrom(polygon);
        return;
    }
    batch_.setPoints(polygon, {points.data(), count});
}

std::optional<StoredPolygons::Place> StoredPolygons::placeOf(const TreeNode* node) const noexcept
{
    std::array<const TreeNode*, 3> path{};
    int depth = 0;
    for (; node->parent() != nullptr; node = node->parent()) {
        if (depth == 3)
            return std::nullopt; // below a coordinate: no point reads it
        path[static_cast<std::size_t>(depth++)] = node;
    }
    if (node != polygons_)
        return std::nullopt;
    if (depth == 0)
        return Place{0, 0};
    return Place{depth, static_cast<std::size_t>(path[static_cast<std::size_t>(depth - 1)]->row())};
}

void StoredPolygons::childChanged(const TreeNode* parent, int row)
{
    if (parent == nullptr) {
        if (row == 0)
            forgetAll(); // the first top-level node itself
        return;
    }
    const std::optional<Place> place = placeOf(parent);
    if (!place)
        return;
    switch (place->depth) {
    case 0: forgetFrom(static_cast<std::size_t>(row)); break; // a polygon
    case 1: forgetFrom(place->polygon); break;                // a point
    case 2: touched_.push_back(place->polygon); break;        // a coordinate
    default: break;
    }
}

void StoredPolygons::inserted(const TreeNode* parent, int row) noexcept
{
    followOrForget([&] { childChanged(parent, row); }, [this] { forgetAll(); });
}

void StoredPolygons::aboutToRemove(const TreeNode* parent, int row) noexcept
{
    followOrForget([&] { childChanged(parent, row); }, [this] { forgetAll(); });
}

void StoredPolygons::labelChanged(const TreeNode* node) noexcept
{
    // Only coordinates' labels hold what the redraw reads; a polygon's label
    // shows only in a failure, and failures are not kept.
    const std::optional<Place> place = placeOf(node);
    if (place && place->depth == 3)
        followOrForget([&] { touched_.push_back(place->polygon); }, [this] { forgetAll(); });
}

void StoredPolygons::forgetAll() noexcept
{
    polygons_ = nullptr;
    batch_.keepFirst(0);
    touched_.clear();
}

void StoredPolygons::forgetFrom(std::size_t polygon) { batch_.keepFirst(polygon); }

} // namespace quorvel
