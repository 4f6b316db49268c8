#pragma once

#include "store/tree/TreeAddress.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

class DetachedSubtrees;
class PolygonTree;
class TreeNode;

// A subtree that PolygonTree::detach took out of its tree with its nodes kept
// where they are, in the tree's own space: nothing is copied, and
// PolygonTree::reattach puts the same nodes back under the same parent at the
// same row. Destroying a DetachedSubtree frees the nodes it still holds.
//
// The nodes belong to the tree's contents, not to the tree object: when
// PolygonTree::swapContents trades contents, the subtree goes with them and is
// freed into whichever tree holds them then. Clearing or destroying those
// contents frees its nodes as well, and leaves it holding nothing.
//
// It links itself into its contents' list, so it cannot be copied or moved:
// keep it where it is made (a member of the undo command that owns it).
class DetachedSubtree {
public:
    DetachedSubtree() noexcept = default;
    ~DetachedSubtree();
    DetachedSubtree(const DetachedSubtree&) = delete;
    DetachedSubtree& operator=(const DetachedSubtree&) = delete;

    bool holdsNodes() const noexcept { return owner_ != nullptr; }
    // The top node held, or nullptr.
    TreeNode* top() const noexcept { return top_; }
    // How many nodes it holds, the top one included.
    std::size_t nodeCount() const noexcept { return nodes_; }

private:
    friend class DetachedSubtrees;
    friend class PolygonTree;

    // Back to holding nothing; the caller has unlinked it.
    void forget() noexcept;

    DetachedSubtrees* owner_ = nullptr;
    DetachedSubtree* previous_ = nullptr;
    DetachedSubtree* next_ = nullptr;
    TreeNode* top_ = nullptr;
    TreeNode* parent_ = nullptr; // nullptr: it was a top-level node
    std::uint32_t row_ = 0;
    std::size_t nodes_ = 0;
    // The parent's child list, when the subtree was its only child: kept, so
    // that putting it back needs no memory.
    TreeAddress emptiedList_ = kNoTreeAddress;
};

// The subtrees detached from one tree's contents and not yet put back or
// freed, and the tree that holds those contents now.
class DetachedSubtrees {
public:
    explicit DetachedSubtrees(PolygonTree& tree) noexcept : tree_(&tree) {}
    DetachedSubtrees(const DetachedSubtrees&) = delete;
    DetachedSubtrees& operator=(const DetachedSubtrees&) = delete;

    PolygonTree& tree() const noexcept { return *tree_; }
    void moveTo(PolygonTree& tree) noexcept { tree_ = &tree; }
    DetachedSubtree* first() const noexcept { return first_; }

    void link(DetachedSubtree& subtree) noexcept;
    void unlink(DetachedSubtree& subtree) noexcept;

private:
    PolygonTree* tree_;
    DetachedSubtree* first_ = nullptr;
};

} // namespace quorvel
