#pragma once

#include "store/Label.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvel {

class PolygonTree;

// One node of the polygon tree: a byte-string label and an ordered list of
// children. Nodes are owned by their tree; a pointer to a node stays valid until
// that node (or an ancestor) is removed or the tree is cleared.
class TreeNode {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    std::string_view label() const noexcept { return label_.view(); }
    // The parent node, or nullptr for a top-level node.
    TreeNode* parent() const noexcept { return parent_->parent_ ? parent_ : nullptr; }
    // Index among the parent's children (or among the top-level nodes).
    int row() const noexcept { return static_cast<int>(row_); }
    int childCount() const noexcept { return static_cast<int>(childCount_); }
    // Unchecked: 0 <= i < childCount().
    TreeNode* child(int i) const noexcept { return children_[i]; }
    // 0 for a top-level node.
    int depth() const noexcept;

private:
    friend class PolygonTree;
    TreeNode() = default;
    explicit TreeNode(std::string_view text) : label_(text) {}
    ~TreeNode() { std::free(children_); }

    Label label_;
    // Top-level nodes point at the tree's anchor, whose own parent_ is null.
    TreeNode* parent_ = nullptr;
    TreeNode** children_ = nullptr;
    std::uint32_t childCount_ = 0;
    std::uint32_t childCapacity_ = 0;
    std::uint32_t row_ = 0;
};

// Told about every change so that a view can follow the tree. The parent is
// nullptr for top-level rows. Between aboutToReset and reset the tree may change
// in any way without further notice (a polygon file load builds it so).
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void aboutToInsert(const TreeNode* /*parent*/, int /*row*/) {}
    virtual void inserted(const TreeNode* /*parent*/, int /*row*/) {}
    virtual void aboutToRemove(const TreeNode* /*parent*/, int /*row*/) {}
    virtual void removed(const TreeNode* /*parent*/, int /*row*/) {}
    virtual void labelChanged(const TreeNode* /*node*/) {}
    virtual void aboutToReset() {}
    virtual void reset() {}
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

    int topLevelCount() const noexcept { return anchor_.childCount(); }
    TreeNode* topLevel(int i) const noexcept { return anchor_.child(i); }
    bool empty() const noexcept { return anchor_.childCount_ == 0; }
    std::size_t nodeCount() const noexcept { return nodeCount_; }

    // The first top-level node; fails with "Invalid index" on an empty tree.
    TreeNode* firstTopLevel() const;
    // The node under which the capture appends polygons: always the first
    // top-level node, or nullptr when the tree is empty. Derived on each call,
    // so it can never dangle after a deletion or a load.
    TreeNode* rootNode() const noexcept { return empty() ? nullptr : anchor_.child(0); }

    // The i-th child of node; fails with "List index out of bounds (i)".
    static TreeNode* childAt(const TreeNode* node, int i);

    void setLabel(TreeNode* node, std::string_view label);
    // Deletes node together with all its descendants.
    void remove(TreeNode* node);
    // Deletes every node.
    void clear();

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
    class NodePool;

    TreeNode* newNode(std::string_view label);
    void destroyNode(TreeNode* node) noexcept;
    void destroySubtree(TreeNode* top) noexcept;
    static void reserveChild(TreeNode* parent);
    bool notifying() const noexcept { return bulkDepth_ == 0 && !observers_.empty(); }

    TreeNode anchor_;
    std::unique_ptr<NodePool> pool_;
    std::size_t nodeCount_ = 0;
    std::vector<TreeObserver*> observers_;
    int bulkDepth_ = 0;
};

} // namespace quorvel
