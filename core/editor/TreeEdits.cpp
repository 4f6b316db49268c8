// The tree window's edits and the undo and redo of both windows, all made
// through the history.
#include "core/editor/Editor.h"

#include "store/format/DeleteRule.h"

namespace quorvel {

// A step taken is unsaved work, as an edit in the tree window is.
void Editor::undoTreeChange()
{
    if (history_.undo())
        treeEdited();
}

void Editor::redoTreeChange()
{
    if (history_.redo())
        treeEdited();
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
