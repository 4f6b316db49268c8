#pragma once

#include "core/editor/TreeViewKeeper.h"
#include "store/tree/DetachedSubtree.h"
#include "store/tree/PolygonTree.h"

#include <QUndoCommand>

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// What a node of the tree takes, on average over the trees the capture
// writes: the node and its entry in its parent's list (20 bytes), the box of
// a label longer than 7 bytes ("Point 10", "Polygon 5") for some, and the
// slack of grown lists. bench_tree's TreeBuild measures 25 to 28 bytes a
// node over such trees of 250,000 to 1,000,000 nodes.
inline constexpr std::size_t kTreeBytesPerNode = 25;

// One step of the history (core/editor/EditHistory.h) on Qt's undo stack.
// A command knows from the tree whether its change is in it, and makes or
// takes back its change only when that is needed: so the history can make a
// change before pushing its command, and can put the stack's index back where
// the tree is when a step fails before changing anything.
//
// undo() and redo() run inside Qt's frames, which a failure must not cross
// (Qt is built without exceptions): a failure there is held, and the history
// throws it once the stack has returned.
class TreeCommand : public QUndoCommand {
public:
    // Whether the change is in the tree now.
    virtual bool applied() const noexcept = 0;
    // What the next step (undo when applied, redo when not) takes out of the tree.
    virtual TreeViewKeeper::Leaving leavingOnNextStep() const noexcept = 0;
    // The memory the step keeps beside the tree: the nodes it holds out of
    // the tree, the labels it keeps, itself.
    virtual std::size_t heldBytes() const noexcept = 0;

    void undo() final;
    void redo() final;
    // The failure of the last undo() or redo(), once.
    std::exception_ptr takeFailure() noexcept { return std::exchange(failure_, nullptr); }

    // How the tree window showed the tree before the change and after it.
    std::unique_ptr<TreeViewMemo> viewBefore;
    std::unique_ptr<TreeViewMemo> viewAfter;

protected:
    virtual void apply() = 0;
    virtual void takeBack() = 0;

private:
    std::exception_ptr failure_;
};

// A subtree deleted, or added (a stored polygon, perhaps with the root made
// for it). The subtree is taken out by detaching it, keeping its nodes, and
// put back as the same nodes at the same row; its nodes are freed when the
// command leaves the history while they are out.
class SubtreeCommand final : public TreeCommand {
public:
    enum class Change { Deletion, Addition };

    // For a deletion, top is still in the tree; for an addition, it is the
    // top node just appended.
    SubtreeCommand(PolygonTree& tree, Change change, TreeNode* top) : tree_(tree), change_(change), top_(top) {}

    bool applied() const noexcept override { return held_.holdsNodes() == (change_ == Change::Deletion); }
    TreeViewKeeper::Leaving leavingOnNextStep() const noexcept override;
    std::size_t heldBytes() const noexcept override { return sizeof *this + held_.nodeCount() * kTreeBytesPerNode; }
    // Makes the deletion; a failure is thrown, and applied() says whether
    // the subtree went before it.
    void deleteNow() { apply(); }

protected:
    void apply() override;
    void takeBack() override;

private:
    void putBack() { tree_.reattach(held_); }
    void takeOut() { tree_.detach(top_, held_); }

    PolygonTree& tree_;
    Change change_;
    TreeNode* top_;
    DetachedSubtree held_;
};

// A label edited: the old and the new bytes.
class LabelCommand final : public TreeCommand {
public:
    LabelCommand(PolygonTree& tree, TreeNode* node, std::string_view label)
        : tree_(tree), node_(node), before_(node->label()), after_(label)
    {
    }

    // The two labels differ, so the node's label says which is in the tree.
    bool applied() const noexcept override { return node_->label() == after_; }
    TreeViewKeeper::Leaving leavingOnNextStep() const noexcept override { return {}; }
    std::size_t heldBytes() const noexcept override { return sizeof *this + before_.capacity() + after_.capacity(); }
    bool changesAnything() const noexcept { return before_ != after_; }
    void setNow() { apply(); }

protected:
    void apply() override { tree_.setLabel(node_, after_); }
    void takeBack() override { tree_.setLabel(node_, before_); }

private:
    PolygonTree& tree_;
    TreeNode* node_;
    std::string before_;
    std::string after_;
};

// Several labels edited as one step (a corner or a polygon moved). Each
// direction sets every label or, when one cannot be set, puts back those it
// set and fails, so that the step is in the tree whole or not at all.
class LabelsCommand final : public TreeCommand {
public:
    struct Edit {
        TreeNode* node;
        std::string before;
        std::string after;
    };
    LabelsCommand(PolygonTree& tree, std::vector<Edit> edits) : tree_(tree), edits_(std::move(edits)) {}

    bool applied() const noexcept override { return applied_; }
    TreeViewKeeper::Leaving leavingOnNextStep() const noexcept override { return {}; }
    std::size_t heldBytes() const noexcept override;
    void setNow() { apply(); }
    // A label could not be put back after a failure: the tree holds part of
    // the step, which the history then cannot follow.
    bool torn() const noexcept { return torn_; }

protected:
    void apply() override;
    void takeBack() override;

private:
    void setAll(bool after);

    PolygonTree& tree_;
    std::vector<Edit> edits_;
    bool applied_ = false;
    bool torn_ = false;
};

// The whole tree replaced (a polygon file loaded): the tree's contents are
// traded with the ones this command keeps aside, whole, in constant time.
class ReplacementCommand final : public TreeCommand {
public:
    explicit ReplacementCommand(PolygonTree& tree) : tree_(tree) {}

    bool applied() const noexcept override { return applied_; }
    TreeViewKeeper::Leaving leavingOnNextStep() const noexcept override { return {nullptr, true}; }
    std::size_t heldBytes() const noexcept override
    {
        return sizeof *this + (aside_.nodeCount() + aside_.detachedNodeCount()) * kTreeBytesPerNode;
    }
    // Sets the tree's contents aside, leaving it empty for the new ones.
    void setAside() { apply(); }

protected:
    void apply() override { trade(); }
    void takeBack() override { trade(); }

private:
    void trade()
    {
        tree_.swapContents(aside_);
        applied_ = !applied_;
    }

    PolygonTree& tree_;
    PolygonTree aside_; // the contents not in the tree now
    bool applied_ = false;
};

} // namespace quorvel
