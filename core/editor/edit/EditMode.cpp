#include "core/editor/edit/EditMode.h"

namespace quorvel {

EditMode::EditMode(PolygonTree& tree, EditHistory& history) : tree_(tree), polygons_(tree), edits_(history, polygons_)
{
    tree_.addObserver(this);
}

EditMode::~EditMode() { tree_.removeObserver(this); }

void EditMode::leave() noexcept
{
    on_ = false;
    forget();
}

void EditMode::forget() noexcept
{
    selection_.reset();
    hover_.reset();
}

std::optional<EditMode::Selection> EditMode::selection()
{
    if (selection_ && !polygons_.isEditable(selection_->polygon))
        selection_.reset();
    return selection_;
}

void EditMode::select(TreeNode* polygon, int corner)
{
    if (!polygons_.isEditable(polygon) || corner < -1 || corner >= polygon->childCount()) {
        selection_.reset();
        return;
    }
    selection_ = Selection{polygon, corner};
}

std::optional<PolygonHit> EditMode::selectAt(TPoint p, double tolerance)
{
    std::optional<PolygonHit> hit = polygons_.pick(p, tolerance);
    if (!hit)
        selection_.reset();
    else
        selection_ = Selection{hit->polygon, hit->part == PolygonPart::Corner ? hit->index : -1};
    return hit;
}

const std::optional<PolygonHit>& EditMode::hoverAt(TPoint p, double tolerance)
{
    hover_ = polygons_.pick(p, tolerance);
    return hover_;
}

// A node put in or about to go: a selection or hover under it must not
// outlive it; a selected corner keeps its point.
void EditMode::inserted(const TreeNode* parent, int row) noexcept
{
    ++treeChanges_;
    hover_.reset();
    if (selection_ && parent == selection_->polygon && selection_->corner >= row)
        ++selection_->corner;
}

void EditMode::aboutToRemove(const TreeNode* parent, int row) noexcept
{
    ++treeChanges_;
    hover_.reset();
    if (!selection_)
        return;
    if (parent == nullptr ? row == 0 : parent == tree_.rootNode() && parent->child(row) == selection_->polygon) {
        selection_.reset();
    } else if (parent == selection_->polygon && selection_->corner >= 0) {
        if (row == selection_->corner)
            selection_->corner = -1;
        else if (row < selection_->corner)
            --selection_->corner;
    }
}

} // namespace quorvel
