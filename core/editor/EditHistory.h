#pragma once

#include "core/editor/TreeViewKeeper.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QUndoStack;

namespace quorvel {

class TreeCommand;

// The history of the tree's changes for undo and redo, on Qt's own undo stack
// (QUndoStack, which needs no window). The changes are made here: a stored
// polygon, a deletion, a label edit, a loaded polygon file. Undo brings back
// exactly the tree that was: a deleted subtree is kept detached with its
// nodes (store/tree/DetachedSubtree.h) and put back as the same nodes at the same
// row, and a load's old contents are kept aside whole and traded back. So
// whatever follows the tree (the tree window's model, the redraw's stored
// polygons) hears each step as an ordinary insertion, removal, label change
// or reset, and node pointers stay valid through undo and redo.
//
// Steps are taken in order on the tree as the history left it. A change made
// to the tree by anything else empties the history, as no step before it
// could be taken back exactly; so does a change made here that could not be
// recorded for want of memory, which stays made.
class EditHistory : private TreeObserver {
public:
    explicit EditHistory(PolygonTree& tree);
    ~EditHistory() override;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // The window whose look of the tree undo and redo bring back, or nullptr.
    // The looks another keeper made are dropped: only their maker reads them.
    void setViewKeeper(TreeViewKeeper* keeper) noexcept;

    // Nodes appended as one step, while an Addition lives: it records the
    // subtree of the first node appended when it goes, also when an append
    // failed half way; nothing when nothing was appended.
    class Addition {
    public:
        explicit Addition(EditHistory& history);
        ~Addition();
        Addition(const Addition&) = delete;
        Addition& operator=(const Addition&) = delete;

        // A node just appended: the first one is the top of what is added.
        void appended(TreeNode* node) noexcept
        {
            if (top_ == nullptr)
                top_ = node;
        }

    private:
        EditHistory& history_;
        std::unique_ptr<TreeViewMemo> viewBefore_;
        TreeNode* top_ = nullptr;
    };

    // Deletes node with its subtree. Fails before any change when the step
    // cannot be recorded.
    void deleteSubtree(TreeNode* node);
    // Gives node the label's bytes; no step when they are the bytes it has.
    void setLabel(TreeNode* node, std::string_view label);
    // Gives each node its label as one step; none when no label changes.
    // When one cannot be set, those set are put back and the failure passes on.
    struct LabelEdit {
        TreeNode* node;
        std::string label;
    };
    void setLabels(std::vector<LabelEdit> edits);
    // Inserts a node labelled label as child row of parent, and what fill
    // appends under it, as one step. When fill fails, the node goes again
    // and the failure passes on: nothing changes.
    TreeNode* insertSubtree(TreeNode* parent, int row, std::string_view label,
                            const std::function<void(TreeNode*)>& fill);
    // Replaces the whole tree by what fill makes in it from empty; observers
    // hear one reset. When fill fails half way, what it made stays and is
    // recorded, and its failure is thrown.
    void replaceTree(const std::function<void(PolygonTree&)>& fill);

    // The history keeps within the larger of 256 MiB and the tree's own
    // size, dropping its oldest steps when a new one takes it over.
    static constexpr std::size_t kMinimumBudget = std::size_t{256} << 20;
    std::size_t memoryBudget() const noexcept;
    // Another least budget than 256 MiB, for tests and benchmarks.
    void setMinimumBudget(std::size_t bytes) noexcept { minimumBudget_ = bytes; }
    // The memory the steps keep beside the tree.
    std::size_t heldBytes() const noexcept;

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    // How many steps are done: undo takes it down by one, redo up.
    int stepsDone() const noexcept;
    // Takes back the last step done, or makes again the last one taken back,
    // and says whether it did; nothing when there is none. A step that fails
    // does so before changing the tree, and leaves the history where it was.
    bool undo();
    bool redo();
    void clear() noexcept;

private:
    struct Making;

    TreeCommand& commandAt(int index) const noexcept;
    bool step(bool back);
    // Pushes a command whose change is made; when that fails, empties the history.
    void push(std::unique_ptr<TreeCommand> command) noexcept;
    void keepWithinBudget() noexcept;
    // Makes command's change as the history's own, then records the command;
    // a change that fails does so before changing the tree, and is passed on.
    void makeAndRecord(std::unique_ptr<TreeCommand> command, const std::function<void()>& change);
    std::unique_ptr<TreeViewMemo> remember(const TreeViewKeeper::Leaving& leaving) noexcept;
    void restore(const std::unique_ptr<TreeViewMemo>& memo) noexcept;
    // A change the history did not make.
    void changedElsewhere() noexcept;

    void inserted(const TreeNode* /*parent*/, int /*row*/) noexcept override { changedElsewhere(); }
    void removed(const TreeNode* /*parent*/, int /*row*/) noexcept override { changedElsewhere(); }
    void labelChanged(const TreeNode* /*node*/) noexcept override { changedElsewhere(); }
    void reset() noexcept override { changedElsewhere(); }

    PolygonTree& tree_;
    std::unique_ptr<QUndoStack> stack_;
    TreeViewKeeper* keeper_ = nullptr;
    std::size_t minimumBudget_ = kMinimumBudget;
    int making_ = 0; // changes being made here: the tree's notices are the history's own
};

} // namespace quorvel
