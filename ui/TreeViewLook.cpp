#include "ui/TreeViewLook.h"

#include "store/tree/PolygonTree.h"
#include "ui/PolygonTreeModel.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <vector>

namespace quorvel {

namespace {

struct LookMemo final : TreeViewMemo {
    std::vector<const TreeNode*> expanded;
    const TreeNode* selected = nullptr;
    const TreeNode* current = nullptr;
};

// Adds the nodes of top's subtree that view shows expanded to expanded; leaves
// have no expansion.
void collectExpanded(const QTreeView& view, const PolygonTreeModel& model, const TreeNode* top,
                     std::vector<const TreeNode*>& expanded)
{
    PolygonTree::visitSubtree(top, [&](const TreeNode& node) {
        if (node.childCount() > 0 && view.isExpanded(model.indexOf(&node)))
            expanded.push_back(&node);
    });
}

} // namespace

std::unique_ptr<TreeViewMemo> TreeViewLook::remember(const Leaving& leaving)
{
    auto memo = std::make_unique<LookMemo>();
    const QModelIndexList selected = view_.selectionModel()->selectedIndexes();
    memo->selected = selected.isEmpty() ? nullptr : model_.node(selected.first());
    memo->current = model_.node(view_.currentIndex());
    if (leaving.wholeTree) {
        for (int i = 0; i < tree_.topLevelCount(); ++i)
            collectExpanded(view_, model_, tree_.topLevel(i), memo->expanded);
    } else if (leaving.subtree != nullptr) {
        // The parent may close as it loses its last child.
        const TreeNode* parent = leaving.subtree->parent();
        // A parent with other children left is noted too; expanding it again on restore does no
        // harm.
        if (parent != nullptr && view_.isExpanded(model_.indexOf(parent)))
            memo->expanded.push_back(parent);
        collectExpanded(view_, model_, leaving.subtree, memo->expanded);
    }
    return memo;
}

void TreeViewLook::restore(const TreeViewMemo& memo)
{
    const auto& look = static_cast<const LookMemo&>(memo);
    for (const TreeNode* node : look.expanded)
        view_.expand(model_.indexOf(node));
    QItemSelectionModel* selection = view_.selectionModel();
    // NoUpdate moves the current index without selecting it, since the selected node may be
    // another one or none. A null current gives the invalid index, which clears it.
    selection->setCurrentIndex(model_.indexOf(look.current), QItemSelectionModel::NoUpdate);
    if (look.selected != nullptr)
        selection->select(model_.indexOf(look.selected), QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
    if (look.current != nullptr)
        view_.scrollTo(model_.indexOf(look.current));
}

} // namespace quorvel
