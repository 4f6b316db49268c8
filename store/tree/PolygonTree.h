#pragma once

#include "store/storage/WordReader.h"
#include "store/tree/DetachedSubtree.h"
#include "store/tree/TreeAddress.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The store library (store/), plain C++ under everything else: this tree's
// public API in store/tree/, the word arena it keeps its nodes in behind it in
// store/storage/ (held by pointer, included by store/ alone), and what the
// program's labels mean and the polygon file's text in store/format/.

namespace quorvel {

class PolygonTree;
class WordSpace;

// One node of the polygon tree: a byte-string label and an ordered list of
// children. Nodes are owned by their tree; a pointer to a node stays valid until
// that node (or an ancestor) is removed or the tree is cleared. A node detached
// for undo stays valid while detached and after being put back; its parent()
// and row() mean nothing while it is detached.
//
// A tree keeps everything in its storage, a WordSpace of 32-bit words named by
// 32-bit addresses (store/storage/WordSpace.h says how addresses and
// allocations work, and only store/ includes it), laid out so:
// - A node is four words: the address of its entry in the child list that
//   holds it, the address of its own child list (none while it has no
//   children), and its label: up to 7 bytes in place, byte 7 their count; or,
//   when longer, byte 7 kBoxed and bytes 0-3 the address of a Label, four words
//   of its own (with up to 15 bytes in place, or its bytes on the heap).
// - A child list is the address of its owner (none for the top-level nodes'
//   list), the count of children, then each child's address in order. It grows
//   by moving to a larger allocation, its children's entry addresses following,
//   and goes when its last child goes.
// So a node's row is the distance from its list's first entry to its entry,
// and its parent is the owner of that list: both found in constant time
// without being stored.
class TreeNode {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Inline, as the views read them in loops over millions of nodes: a node
    // finds the storage it lies in through its block (WordReader::of), so
    // that nodes need not point at their tree.
    std::string_view label() const noexcept
    {
        if (label_[kLengthByte] != kBoxed)
            return {reinterpret_cast<const char*>(label_), label_[kLengthByte]};
        return boxedLabel();
    }
    // The parent node, or nullptr for a top-level node.
    TreeNode* parent() const noexcept
    {
        const WordReader space = WordReader::of(this);
        const TreeAddress owner = space.words(space.allocationStart(entry_))[kListOwner];
        return owner == kNoTreeAddress ? nullptr : space.at<TreeNode>(owner);
    }
    // Index among the parent's children (or among the top-level nodes).
    int row() const noexcept
    {
        return static_cast<int>(entry_ - WordReader::of(this).allocationStart(entry_) - kListEntries);
    }
    int childCount() const noexcept
    {
        return children_ == kNoTreeAddress ? 0 : static_cast<int>(WordReader::of(this).words(children_)[kListCount]);
    }
    // Unchecked: 0 <= i < childCount().
    TreeNode* child(int i) const noexcept
    {
        const WordReader space = WordReader::of(this);
        return space.at<TreeNode>(space.words(children_)[kListEntries + static_cast<std::size_t>(i)]);
    }
    // 0 for a top-level node.
    int depth() const noexcept;

private:
    friend class PolygonTree;
    TreeNode() = default;

    static constexpr std::size_t kListOwner = 0;
    static constexpr std::size_t kListCount = 1;
    static constexpr std::size_t kListEntries = 2;
    static constexpr std::size_t kInlineLabel = 7;
    static constexpr std::size_t kLengthByte = 7;
    static constexpr unsigned char kBoxed = 0xFF;

    bool boxed() const noexcept { return label_[kLengthByte] == kBoxed; }
    std::string_view boxedLabel() const noexcept;
    TreeAddress boxAddress() const noexcept
    {
        TreeAddress box;
        std::memcpy(&box, label_, sizeof box);
        return box;
    }

    TreeAddress entry_ = kNoTreeAddress;
    TreeAddress children_ = kNoTreeAddress;
    unsigned char label_[8] = {};
};

static_assert(sizeof(TreeNode) == 4 * sizeof(std::uint32_t));

// Told about every change so that a view can follow the tree. The parent is
// nullptr for top-level rows. Between aboutToReset and reset the tree may change
// in any way without further notice (a polygon file load builds it so).
// A notice cannot fail: the tree has changed (or is about to) whatever the
// observer does, so one that cannot follow, for want of memory, drops what it
// keeps of the tree and reads it again when it next needs it.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void aboutToInsert(const TreeNode* /*parent*/, int /*row*/) noexcept {}
    virtual void inserted(const TreeNode* /*parent*/, int /*row*/) noexcept {}
    virtual void aboutToRemove(const TreeNode* /*parent*/, int /*row*/) noexcept {}
    virtual void removed(const TreeNode* /*parent*/, int /*row*/) noexcept {}
    virtual void labelChanged(const TreeNode* /*node*/) noexcept {}
    virtual void aboutToReset() noexcept {}
    virtual void reset() noexcept {}

protected:
    // Follows a notice with follow; when that fails (it may take memory), runs
    // forget instead, which drops what the observer keeps and cannot fail.
    template <typename Follow, typename Forget>
    static void followOrForget(Follow&& follow, Forget&& forget) noexcept
    {
        try {
            follow();
        } catch (...) {
            forget();
        }
    }
};

// The ordered tree of polygons, points and coordinates.
class PolygonTree {
public:
    // Rows are ints in every view; a parent never takes more children than that.
    static constexpr std::uint32_t kMaxChildren = INT32_MAX;

    PolygonTree();
    ~PolygonTree();
    PolygonTree(const PolygonTree&) = delete;
    PolygonTree& operator=(const PolygonTree&) = delete;

    // Appends a node as the last child of parent, or as the last top-level node
    // when parent is nullptr. Fails with "Unable to insert an item", leaving the
    // tree as it was, when no further node can be taken.
    TreeNode* appendChild(TreeNode* parent, std::string_view label);
    TreeNode* appendTopLevel(std::string_view label) { return appendChild(nullptr, label); }
    // The same, as child row of parent (0 <= row <= its child count): the
    // children from row on move down one. Observers hear an insertion at row.
    TreeNode* insertChild(TreeNode* parent, int row, std::string_view label);

    int topLevelCount() const noexcept;
    TreeNode* topLevel(int i) const noexcept;
    bool empty() const noexcept { return topLevel_ == kNoTreeAddress; }
    std::size_t nodeCount() const noexcept { return nodeCount_; }

    // The first top-level node; fails with "Invalid index" on an empty tree.
    TreeNode* firstTopLevel() const;
    // The node under which the capture appends polygons: always the first
    // top-level node, or nullptr when the tree is empty. Derived on each call,
    // so it can never dangle after a deletion or a load.
    TreeNode* rootNode() const noexcept { return empty() ? nullptr : topLevel(0); }

    // The i-th child of node; fails with "List index out of bounds (i)".
    static TreeNode* childAt(const TreeNode* node, int i);

    // Calls visit(node, depth) for every node in pre-order: a node, then the
    // subtrees of its children in order; depth 0 for a top-level node. Reads
    // the child lists directly, keeping a place in each list on the way down
    // (on the heap, so any depth is fine). visit must not change the tree.
    template <typename Visit>
    void visitInPreorder(Visit&& visit) const;
    // Calls visit(node) for top and every node below it, in pre-order,
    // without recursion or a stack: from a leaf the walk goes to the next
    // sibling of the nearest ancestor below top that has one. visit must not
    // change the tree.
    template <typename Visit>
    static void visitSubtree(const TreeNode* top, Visit&& visit);

    void setLabel(TreeNode* node, std::string_view label);
    // Deletes node together with all its descendants.
    void remove(TreeNode* node);
    // Deletes every node, those of detached subtrees too.
    void clear();

    // The reversible changes that undo is made of: a subtree taken out with
    // its nodes kept and put back (store/tree/DetachedSubtree.h), and whole
    // contents traded.
    //
    // Takes node and its subtree out of the tree without freeing them: into
    // holds them until reattach puts them back, or until into is destroyed or
    // discarded, which frees them. Observers hear a removal, as for remove;
    // into holds the subtree before they hear `removed`, so a notice that
    // fails after the change leaves it there. nodeCount() goes down by the
    // subtree's nodes, which costs a walk over it to count. The first detach
    // from a tree's contents takes a small allocation: without memory it fails
    // with std::bad_alloc before any change. into must hold nothing.
    void detach(TreeNode* node, DetachedSubtree& into);
    // Puts what held holds back where detach took it from: the same nodes,
    // under the same parent at the same row; held then holds nothing.
    // Observers hear an insertion. The parent must be in the tree with at
    // least row children, as it is when changes are taken back in the reverse
    // order they were made in; otherwise this fails with "List index out of
    // bounds (row)". Fails with "Unable to insert an item" before any change
    // when the parent's child list must grow and cannot.
    TreeNode* reattach(DetachedSubtree& held);
    // Frees the nodes that held holds; they are of this tree's contents.
    void discard(DetachedSubtree& held) noexcept;
    // Trades the whole contents with other, detached subtrees included, in
    // constant time: every node stays where it is and now belongs to the other
    // tree. Observers stay with their tree; those of each tree hear a reset.
    void swapContents(PolygonTree& other);
    // The nodes that DetachedSubtrees hold of this tree's contents.
    std::size_t detachedNodeCount() const noexcept { return detachedNodes_; }
    // The nodes of top's subtree, top included: a walk over them.
    static std::size_t subtreeSize(const TreeNode* top) noexcept;

    // Gives the storage blocks that trees let go of, kept for the next trees,
    // back to the system, so that the next node any tree takes needs memory
    // anew (as a test of running out of memory needs).
    static void releaseSpareStorage() noexcept;

    void addObserver(TreeObserver* observer);
    void removeObserver(TreeObserver* observer);

    // While a BulkUpdate lives, observers hear nothing but aboutToReset at its
    // start and reset at its end, also when it ends by an exception.
    class BulkUpdate {
    public:
        explicit BulkUpdate(PolygonTree& tree);
        ~BulkUpdate();
        BulkUpdate(const BulkUpdate&) = delete;
        BulkUpdate& operator=(const BulkUpdate&) = delete;

    private:
        PolygonTree& tree_;
    };

private:
    using Address = TreeAddress;

    TreeNode* node(Address address) const noexcept;
    std::uint32_t* list(Address address) const noexcept;
    // The address of the child list of parent, or of the top-level list.
    Address& listOf(TreeNode* parent) noexcept { return parent != nullptr ? parent->children_ : topLevel_; }
    // The address of parent's child list (of the top-level list for nullptr),
    // made or moved to have room for one more entry.
    Address listWithRoom(TreeNode* parent);
    Address newNode(std::string_view label);
    // Puts a new node into parent's list at row at, or last for kAtTheEnd.
    static constexpr std::uint32_t kAtTheEnd = UINT32_MAX;
    TreeNode* insertNode(TreeNode* parent, std::uint32_t at, std::string_view label);
    void assignLabel(TreeNode& node, std::string_view text);
    void releaseLabel(TreeNode& node) noexcept;
    // Takes the entry at row out of the list at address, which goes when empty.
    void unlist(Address& listAddress, std::uint32_t row) noexcept;
    // The same, but an emptied list is not released: it is returned (and the
    // list's address set to none), or none when the list still has entries.
    Address takeEntry(Address& listAddress, std::uint32_t row) noexcept;
    // Puts the node at address into the list at row, which has room for it.
    void insertEntry(Address listAddress, std::uint32_t row, Address address) noexcept;
    // Frees a node that is in no list and has no children.
    void discardNode(Address address) noexcept;
    // Frees top and everything below it; the number of nodes freed.
    std::size_t destroySubtree(Address top) noexcept;
    void destroyAll() noexcept;
    bool notifying() const noexcept { return bulkDepth_ == 0 && !observers_.empty(); }

    // The storage behind the wall: only store/ sees what it is.
    std::unique_ptr<WordSpace> space_;
    Address topLevel_ = kNoTreeAddress;
    std::size_t nodeCount_ = 0;
    // Boxed labels whose bytes are on the heap, in the tree or in detached
    // subtrees: only they need destroying before the space is let go of as a
    // whole.
    std::size_t heapLabels_ = 0;
    std::size_t detachedNodes_ = 0;
    // Made at the first detach; goes with the contents in swapContents.
    std::unique_ptr<DetachedSubtrees> detached_;
    std::vector<TreeObserver*> observers_;
    int bulkDepth_ = 0;
};

template <typename Visit>
void PolygonTree::visitInPreorder(Visit&& visit) const
{
    struct Place {
        const std::uint32_t* list;
        std::uint32_t next;
    };
    std::vector<Place> path;
    if (!empty())
        path.push_back({list(topLevel_), 0});
    while (!path.empty()) {
        Place& place = path.back();
        if (place.next == place.list[TreeNode::kListCount]) {
            path.pop_back();
            continue;
        }
        const TreeNode& current = *node(place.list[TreeNode::kListEntries + place.next++]);
        visit(current, path.size() - 1);
        if (current.children_ != kNoTreeAddress)
            path.push_back({list(current.children_), 0});
    }
}

template <typename Visit>
void PolygonTree::visitSubtree(const TreeNode* top, Visit&& visit)
{
    const TreeNode* node = top;
    for (;;) {
        visit(*node);
        if (node->childCount() > 0) {
            node = node->child(0);
            continue;
        }
        while (node != top) {
            const TreeNode* parent = node->parent();
            const int next = node->row() + 1;
            if (next < parent->childCount()) {
                node = parent->child(next);
                break;
            }
            node = parent;
        }
        if (node == top)
            return;
    }
}

} // namespace quorvel
