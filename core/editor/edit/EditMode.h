#pragma once

#include "core/editor/edit/EditablePolygons.h"
#include "core/editor/edit/PolygonEdits.h"
#include "store/tree/PolygonTree.h"

#include <cstdint>
#include <optional>

namespace quorvel {

class EditHistory;

// The edit mode's state beside the capture's: whether it is on, the polygon
// selected (and perhaps one of its corners), and what the pointer hovers over.
// The polygons it picks from and the edits it makes are its own members.
//
// The selection follows the tree: it goes when its polygon leaves the tree or
// stops being editable, and a selected corner keeps its point as points are
// added or taken away before it.
class EditMode : private TreeObserver {
public:
    EditMode(PolygonTree& tree, EditHistory& history);
    ~EditMode() override;
    EditMode(const EditMode&) = delete;
    EditMode& operator=(const EditMode&) = delete;

    bool on() const noexcept { return on_; }
    void enter() noexcept { on_ = true; }
    // Leaving drops the selection and the hover.
    void leave() noexcept;

    struct Selection {
        TreeNode* polygon = nullptr;
        int corner = -1; // -1: the whole polygon
        friend bool operator==(const Selection&, const Selection&) = default;
    };
    // The selection, checked against the tree (a polygon no longer editable
    // is dropped here).
    std::optional<Selection> selection();
    void select(TreeNode* polygon, int corner = -1);
    void clearSelection() noexcept { selection_.reset(); }
    // Selects what a press at p takes (nothing when it takes nothing), and
    // gives it.
    std::optional<PolygonHit> selectAt(TPoint p, double tolerance);

    // What a press would take where the pointer is; kept for the overlay.
    const std::optional<PolygonHit>& hover() const noexcept { return hover_; }
    const std::optional<PolygonHit>& hoverAt(TPoint p, double tolerance);

    // How many changes the tree has heard of: an edit that changed nothing
    // leaves it as it was.
    std::uint64_t treeChanges() const noexcept { return treeChanges_; }

    EditablePolygons& polygons() noexcept { return polygons_; }
    PolygonEdits& edits() noexcept { return edits_; }

private:
    void inserted(const TreeNode* parent, int row) noexcept override;
    void aboutToRemove(const TreeNode* parent, int row) noexcept override;
    void labelChanged(const TreeNode* /*node*/) noexcept override { ++treeChanges_; }
    void aboutToReset() noexcept override { forget(); }
    void reset() noexcept override { ++treeChanges_; }
    void forget() noexcept;

    PolygonTree& tree_;
    EditablePolygons polygons_;
    PolygonEdits edits_;
    bool on_ = false;
    std::optional<Selection> selection_;
    std::optional<PolygonHit> hover_;
    std::uint64_t treeChanges_ = 0;
};

} // namespace quorvel
