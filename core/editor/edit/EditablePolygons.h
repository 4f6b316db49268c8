#pragma once

#include "store/format/Point.h"
#include "store/format/PolygonLimits.h"
#include "store/tree/PolygonTree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

// What a press at a point of the picture takes of a polygon.
enum class PolygonPart {
    Corner,   // a corner's handle: index is the corner
    Midpoint, // the handle in the middle of an edge: index is the edge's first corner
    Edge,     // the outline elsewhere: index is the edge's first corner
    Inside,   // inside the outline, away from it: index is 0
};

struct PolygonHit {
    TreeNode* polygon = nullptr;
    int row = 0; // the polygon's row under the first top-level node
    PolygonPart part = PolygonPart::Inside;
    int index = 0;
    friend bool operator==(const PolygonHit&, const PolygonHit&) = default;
};

// The polygons the edit mode can change: those the redraw draws, the children
// of the tree's first top-level node up to the first one it cannot read. Their
// outlines' bounding boxes are kept in an R-tree (Boost.Geometry's), so that a
// pick looks at the few polygons near the point and not at all of them; the
// corners are read from the tree only for those, so what is kept beside the
// tree is a box and a little more a polygon.
//
// The tree's change notices keep it current: a polygon whose points change is
// read again at the next pick, one added or removed is added to or taken out
// of the index. A notice that cannot be followed for want of memory, or one
// touching the first top-level node itself, drops everything, which is read
// again whole at the next pick.
class EditablePolygons : private TreeObserver {
public:
    explicit EditablePolygons(PolygonTree& tree);
    ~EditablePolygons() override;
    EditablePolygons(const EditablePolygons&) = delete;
    EditablePolygons& operator=(const EditablePolygons&) = delete;

    // How many of the first top-level node's children can be edited.
    int editableCount();
    // Whether polygon is one of them (it must be a node of the tree).
    bool isEditable(const TreeNode* polygon);

    // The polygon a press at p takes, tolerance being the reach of the
    // outline and the handles in picture pixels (a few screen pixels at the
    // zoom): the polygon whose outline is nearest within tolerance (the last
    // drawn of equally near ones), else the last drawn one that contains p.
    // Of its parts, the nearest corner within tolerance, else the nearest
    // edge's midpoint within tolerance, else the edge or the inside.
    std::optional<PolygonHit> pick(TPoint p, double tolerance);
    // The part of one editable polygon under p, the same way; nothing when p
    // is neither near its outline nor inside it.
    std::optional<PolygonHit> partAt(TreeNode* polygon, TPoint p, double tolerance);

    // The corners of an editable polygon, read from the tree.
    std::span<const TPoint> corners(const TreeNode& polygon);

    PolygonTree& tree() const noexcept { return tree_; }

    // The bytes kept beside the tree, for the memory figure.
    std::size_t bytesKept() const noexcept;

private:
    struct Index;
    enum class State : std::uint8_t { Indexed, NoCorners, Unreadable };
    struct Slot {
        const TreeNode* polygon;
        std::int32_t box[4]; // left, top, right, bottom, the corners included
        State state;
    };

    void refresh();
    void rebuild();
    void readInto(Slot& slot);
    void unindex(const Slot& slot);
    void index(const Slot& slot);
    const TreeNode* polygonOf(const TreeNode* node) const noexcept;
    // Drops all that is kept, when a notice cannot be followed for want of
    // memory (a slot, a polygon noted): everything is read again at the next
    // pick.
    void forgetAll() noexcept;

    void childChanged(const TreeNode* parent, int row, bool added) noexcept;
    void inserted(const TreeNode* parent, int row) noexcept override { childChanged(parent, row, true); }
    void aboutToRemove(const TreeNode* parent, int row) noexcept override { childChanged(parent, row, false); }
    void labelChanged(const TreeNode* node) noexcept override;
    void reset() noexcept override { forgetAll(); }

    PolygonTree& tree_;
    std::unique_ptr<Index> index_;
    bool current_ = false;                 // slots_ and index_ follow the tree
    std::vector<Slot> slots_;              // a slot per child of the first top-level node, in order
    std::vector<const TreeNode*> touched_; // polygons to read again
    bool recount_ = false;                 // a polygon went: the editable count is found again
    int editableCount_ = 0;
    std::array<TPoint, kMaxCorners> read_{}; // the corners corners() read last
};

} // namespace quorvel
