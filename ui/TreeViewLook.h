#pragma once

#include "core/editor/TreeViewKeeper.h"

class QTreeView;

namespace quorvel {

class PolygonTree;
class PolygonTreeModel;

// The tree window's look of the tree, kept by the editor's history with each
// step (core/editor/TreeViewKeeper.h): which nodes are expanded, which one is
// selected and which is current. Nodes that a step takes out of the tree lose
// their expansion in the view, and a load's reset loses all of it; undo and
// redo put the same nodes back, and this gives them their look back.
class TreeViewLook final : public TreeViewKeeper {
public:
    TreeViewLook(QTreeView& view, PolygonTreeModel& model, const PolygonTree& tree) noexcept
        : view_(view), model_(model), tree_(tree)
    {
    }

    std::unique_ptr<TreeViewMemo> remember(const Leaving& leaving) override;
    void restore(const TreeViewMemo& memo) override;

private:
    QTreeView& view_;
    PolygonTreeModel& model_;
    const PolygonTree& tree_;
};

} // namespace quorvel
