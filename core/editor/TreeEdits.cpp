// The tree window's edits and the undo and redo of both windows, all made
// through the history.
#include "core/editor/Editor.h"

#include "store/Failure.h"
#include "store/format/DeleteRule.h"

#include <cstdint>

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
    // A change made stays made even when its step could not be recorded.
    const std::uint64_t changesBefore = editMode_.treeChanges();
    edit(editMode_.edits());
    if (editMode_.treeChanges() != changesBefore) {
        treeEdited();
        redrawAfterTreeChange();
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
