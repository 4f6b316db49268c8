#include "core/editor/edit/EditablePolygons.h"

#include "core/editor/edit/OutlineGeometry.h"
#include "store/format/PointReading.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace quorvel {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

struct EditablePolygons::Index {
    using Point = bg::model::point<std::int32_t, 2, bg::cs::cartesian>;
    using Box = bg::model::box<Point>;
    using Value = std::pair<Box, const TreeNode*>;
    bgi::rtree<Value, bgi::quadratic<16>> tree;

    static Value valueOf(const Slot& slot)
    {
        return {Box(Point(slot.box[0], slot.box[1]), Point(slot.box[2], slot.box[3])), slot.polygon};
    }
};

namespace {

// The corners of polygon by the redraw's reading, or nothing when the redraw
// cannot read them.
std::optional<std::size_t> readCorners(const TreeNode& polygon, std::span<TPoint, kMaxCorners> into) noexcept
{
    const int count = polygon.childCount();
    if (count > kMaxCorners)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const PointOrFailure read = readPointOrFailure(*polygon.child(i));
        const TPoint* point = std::get_if<TPoint>(&read);
        if (point == nullptr)
            return std::nullopt;
        into[static_cast<std::size_t>(i)] = *point;
    }
    return static_cast<std::size_t>(count);
}

std::int32_t clampToInt32(double value) noexcept
{
    return static_cast<std::int32_t>(
        std::clamp<double>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

EditablePolygons::EditablePolygons(PolygonTree& tree) : tree_(tree), index_(std::make_unique<Index>())
{
    tree_.addObserver(this);
}

EditablePolygons::~EditablePolygons() { tree_.removeObserver(this); }

int EditablePolygons::editableCount()
{
    refresh();
    return editableCount_;
}

bool EditablePolygons::isEditable(const TreeNode* polygon)
{
    refresh();
    return polygon != nullptr && polygon->parent() == tree_.rootNode() && polygon->parent() != nullptr
        && polygon->row() < editableCount_;
}

std::span<const TPoint> EditablePolygons::corners(const TreeNode& polygon)
{
    const std::optional<std::size_t> count = readCorners(polygon, read_);
    return {read_.data(), count.value_or(0)};
}

std::size_t EditablePolygons::bytesKept() const noexcept
{
    // The R-tree's nodes hold about a value and a half for each value stored.
    return slots_.capacity() * sizeof(Slot) + touched_.capacity() * sizeof(std::uintptr_t)
        + index_->tree.size() * sizeof(Index::Value) * 3 / 2;
}

void EditablePolygons::readInto(Slot& slot)
{
    const std::optional<std::size_t> count = readCorners(*slot.polygon, read_);
    if (!count) {
        slot.state = State::Unreadable;
        return;
    }
    if (*count == 0) {
        slot.state = State::NoCorners;
        return;
    }
    slot.state = State::Indexed;
    slot.box[0] = slot.box[2] = read_[0].X;
    slot.box[1] = slot.box[3] = read_[0].Y;
    for (std::size_t i = 1; i < *count; ++i) {
        slot.box[0] = std::min(slot.box[0], read_[i].X);
        slot.box[1] = std::min(slot.box[1], read_[i].Y);
        slot.box[2] = std::max(slot.box[2], read_[i].X);
        slot.box[3] = std::max(slot.box[3], read_[i].Y);
    }
}

void EditablePolygons::unindex(const Slot& slot)
{
    if (slot.state == State::Indexed)
        index_->tree.remove(Index::valueOf(slot));
}

void EditablePolygons::index(const Slot& slot)
{
    if (slot.state == State::Indexed)
        index_->tree.insert(Index::valueOf(slot));
}

void EditablePolygons::rebuild()
{
    forgetAll();
    const TreeNode* root = tree_.rootNode();
    const int count = root == nullptr ? 0 : root->childCount();
    slots_.reserve(static_cast<std::size_t>(count));
    std::vector<Index::Value> values;
    for (int i = 0; i < count; ++i) {
        Slot& slot = slots_.emplace_back(Slot{root->child(i), {}, State::Unreadable});
        readInto(slot);
        if (slot.state == State::Indexed)
            values.push_back(Index::valueOf(slot));
    }
    index_->tree = bgi::rtree<Index::Value, bgi::quadratic<16>>(values.begin(), values.end()); // packed at once
    current_ = true;
}

void EditablePolygons::refresh()
{
    if (!current_) {
        rebuild();
    } else if (!touched_.empty() || recount_) {
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        for (const TreeNode* polygon : touched_) {
            Slot& slot = slots_[static_cast<std::size_t>(polygon->row())];
            unindex(slot);
            readInto(slot);
            index(slot);
        }
        touched_.clear();
    } else {
        return;
    }
    recount_ = false;
    const auto unreadable
        = std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.state == State::Unreadable; });
    editableCount_ = static_cast<int>(unreadable - slots_.begin());
}

std::optional<PolygonHit> EditablePolygons::pick(TPoint p, double tolerance)
{
    refresh();
    const Index::Box reach(Index::Point(clampToInt32(p.X - tolerance), clampToInt32(p.Y - tolerance)),
                           Index::Point(clampToInt32(p.X + tolerance), clampToInt32(p.Y + tolerance)));
    const TreeNode* best = nullptr;
    int bestRow = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (auto it = index_->tree.qbegin(bgi::intersects(reach)); it != index_->tree.qend(); ++it) {
        const int row = it->second->row();
        if (row >= editableCount_)
            continue;
        const double distance = nearestEdge(corners(*it->second), p).distance;
        if (distance <= tolerance && (distance < bestDistance || (distance == bestDistance && row > bestRow))) {
            best = it->second;
            bestRow = row;
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        const Index::Box at(Index::Point(p.X, p.Y), Index::Point(p.X, p.Y));
        for (auto it = index_->tree.qbegin(bgi::intersects(at)); it != index_->tree.qend(); ++it) {
            const int row = it->second->row();
            if (row < editableCount_ && row > bestRow && containsPoint(corners(*it->second), p)) {
                best = it->second;
                bestRow = row;
            }
        }
    }
    if (best == nullptr)
        return std::nullopt;
    return partAt(const_cast<TreeNode*>(best), p, tolerance);
}

std::optional<PolygonHit> EditablePolygons::partAt(TreeNode* polygon, TPoint p, double tolerance)
{
    if (!isEditable(polygon))
        return std::nullopt;
    const std::span<const TPoint> points = corners(*polygon);
    PolygonHit hit{polygon, polygon->row(), PolygonPart::Inside, 0};
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::hypot(double(p.X) - points[i].X, double(p.Y) - points[i].Y);
        if (d <= tolerance && d < nearest) {
            nearest = d;
            hit.part = PolygonPart::Corner;
            hit.index = static_cast<int>(i);
        }
    }
    if (hit.part == PolygonPart::Corner)
        return hit;
    for (std::size_t i = 0; points.size() > 1 && i < points.size(); ++i) {
        const TPoint b = points[edgeEnd(i, points.size())];
        const double d
            = std::hypot(double(p.X) - (double(points[i].X) + b.X) / 2, double(p.Y) - (double(points[i].Y) + b.Y) / 2);
        if (d <= tolerance && d < nearest) {
            nearest = d;
            hit.part = PolygonPart::Midpoint;
            hit.index = static_cast<int>(i);
        }
    }
    if (hit.part == PolygonPart::Midpoint)
        return hit;
    const NearestEdge edge = nearestEdge(points, p);
    if (edge.distance <= tolerance)
        return PolygonHit{polygon, hit.row, PolygonPart::Edge, static_cast<int>(edge.edge)};
    if (containsPoint(points, p))
        return hit;
    return std::nullopt;
}

// The polygon (a child of the first top-level node) that node is or lies
// under, down to a coordinate; nullptr for any other node.
const TreeNode* EditablePolygons::polygonOf(const TreeNode* node) const noexcept
{
    const TreeNode* root = tree_.rootNode();
    for (int depth = 0; depth < 3 && node != nullptr; ++depth) {
        const TreeNode* parent = node->parent();
        if (parent == root)
            return node;
        node = parent;
    }
    return nullptr;
}

// A child of parent at row was put in or is about to go: a polygon gets or
// loses its slot, a point or coordinate marks its polygon to read again, and
// a top-level node at row 0 is the polygons' parent itself.
void EditablePolygons::childChanged(const TreeNode* parent, int row, bool added) noexcept
{
    if (!current_)
        return;
    if (parent == nullptr) {
        if (row == 0)
            forgetAll();
        return;
    }
    followOrForget(
        [&] {
            if (parent != tree_.rootNode()) {
                if (const TreeNode* polygon = polygonOf(parent))
                    touched_.push_back(polygon);
            } else if (added) {
                const TreeNode* polygon = parent->child(row);
                slots_.insert(slots_.begin() + row, Slot{polygon, {}, State::NoCorners});
                touched_.push_back(polygon);
            } else {
                const auto slot = slots_.begin() + row;
                unindex(*slot);
                std::erase(touched_, slot->polygon);
                slots_.erase(slot);
                recount_ = true;
            }
        },
        [this] { forgetAll(); });
}

void EditablePolygons::labelChanged(const TreeNode* node) noexcept
{
    if (!current_)
        return;
    const TreeNode* polygon = polygonOf(node);
    if (polygon != nullptr && polygon != node)
        followOrForget([&] { touched_.push_back(polygon); }, [this] { forgetAll(); });
}

void EditablePolygons::forgetAll() noexcept
{
    current_ = false;
    slots_.clear();
    touched_.clear();
    recount_ = false;
    index_->tree.clear();
    editableCount_ = 0;
}

} // namespace quorvel
