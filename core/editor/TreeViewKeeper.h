#pragma once

#include <memory>

namespace quorvel {

class TreeNode;

// How a window showed the tree at one moment, as far as one step of the
// history can change it. Only the window that made it reads it.
class TreeViewMemo {
public:
    virtual ~TreeViewMemo() = default;
};

// A window that shows the tree, asked by the history around each step so that
// undo and redo show the tree again as it was shown: the tree window keeps its
// expansion and its selection this way. The history keeps the memos with its
// steps; each node a memo names is in the tree again when it is restored.
class TreeViewKeeper {
public:
    // What a step is about to take out of the tree.
    struct Leaving {
        const TreeNode* subtree = nullptr; // a subtree, leaving whole
        bool wholeTree = false;            // every node: the tree's contents are traded
    };

    virtual ~TreeViewKeeper() = default;

    // How the view shows the tree now, as far as a step taking leaving out
    // can change it: the selection, the current node and the expansion of the
    // nodes leaving (and of a leaving subtree's parent, which loses a child).
    virtual std::unique_ptr<TreeViewMemo> remember(const Leaving& leaving) = 0;
    // Shows the tree as memo says; the tree is as it was when memo was made.
    virtual void restore(const TreeViewMemo& memo) = 0;
};

} // namespace quorvel
