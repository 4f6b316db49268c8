// The tree window's edits and the undo and redo of both windows, all made
// through the history.
#include "core/editor/Editor.h"

#include "store/DeleteRule.h"

namespace quorvel {

namespace {

// Makes the data unsaved when the history took a step, judged by its place
// once the step is over: a change notice can fail after the tree changed.
class UnsavedIfStepped {
public:
    UnsavedIfStepped(const EditHistory& history, EditorState& state) noexcept
        : history_(history), state_(state), stepsBefore_(history.stepsDone())
    {
    }
    ~UnsavedIfStepped()
    {
        if (history_.stepsDone() != stepsBefore_)
            state_.DataSaved = false;
    }
    UnsavedIfStepped(const UnsavedIfStepped&) = delete;
    UnsavedIfStepped& operator=(const UnsavedIfStepped&) = delete;

private:
    const EditHistory& history_;
    EditorState& state_;
    int stepsBefore_;
};

} // namespace

void Editor::undoTreeChange()
{
    const UnsavedIfStepped unsaved(history_, state_);
    history_.undo();
}

void Editor::redoTreeChange()
{
    const UnsavedIfStepped unsaved(history_, state_);
    history_.redo();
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
