// The tree window's edits and the undo and redo of both windows, all made
// through the history.
#include "core/editor/Editor.h"

#include "store/DeleteRule.h"
#include "store/Failure.h"

namespace quorvel {

// A step taken is unsaved work, as an edit in the tree window is.
void Editor::undoTreeChange()
{
    if (history_.undo()) {
        treeEdited();
        redrawAfterTreeChange();
    }
}

void Editor::redoTreeChange()
{
    if (history_.redo()) {
        treeEdited();
        redrawAfterTreeChange();
    }
}

void Editor::undoKey()
{
    if (state_.Capturing)
        takeBackLastCorner();
    else
        undoTreeChange();
}

bool Editor::enterEditMode() noexcept
{
    if (state_.Capturing)
        return false;
    editMode_.enter();
    return true;
}

void Editor::editPolygons(const std::function<void(PolygonEdits&)>& edit)
{
    if (!editMode_.on() || state_.Capturing)
        return;
    const int stepsBefore = history_.stepsDone();
    const bool canRedoBefore = history_.canRedo();
    edit(editMode_.edits());
    if (history_.stepsDone() != stepsBefore || history_.canRedo() != canRedoBefore) {
        treeEdited();
        redrawAfterTreeChange();
    }
}

void Editor::redrawAfterTreeChange()
{
    if (state_.Capturing)
        return;
    try {
        btnRefreshClick();
    } catch (const Failure&) {
        // Image1 is as the redraw leaves it; the user asked for no redraw.
    }
}

bool Editor::deleteTreeNode(TreeNode* node)
{
    if (!deleteRuleAllows(node))
        return false;
    history_.deleteSubtree(node);
    return true;
}

void Editor::setTreeLabel(TreeNode* node, std::string_view label) { history_.setLabel(node, label); }

} // namespace quorvel
