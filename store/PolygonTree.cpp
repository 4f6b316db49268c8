#include "store/PolygonTree.h"

#include "store/Failure.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace quorvel {

int TreeNode::depth() const noexcept
{
    int depth = 0;
    for (const TreeNode* p = parent_; p->parent_ != nullptr; p = p->parent_)
        ++depth;
    return depth;
}

// Nodes come from blocks of a few thousand, with freed nodes kept on a list for
// reuse: a million small nodes then cost neither a malloc header each nor a
// million calls to the allocator.
class PolygonTree::NodePool {
public:
    void* allocate()
    {
        if (freeList_ != nullptr) {
            FreeSlot* slot = freeList_;
            freeList_ = slot->next;
            return slot;
        }
        if (blocks_.empty() || usedInLastBlock_ == lastBlockNodes_) {
            // Small trees get small blocks; big ones soon reach the largest size.
            // The pool changes only once the new block is had and listed, so
            // that a failure leaves it able to go on from where it was.
            const std::size_t nodes
                = blocks_.empty() ? kFirstBlockNodes : std::min(lastBlockNodes_ * 2, kMaxBlockNodes);
            auto block = std::make_unique_for_overwrite<Slot[]>(nodes);
            blocks_.push_back(std::move(block));
            lastBlockNodes_ = nodes;
            usedInLastBlock_ = 0;
        }
        return &blocks_.back()[usedInLastBlock_++];
    }

    void release(void* memory) noexcept
    {
        auto* slot = static_cast<FreeSlot*>(memory);
        slot->next = freeList_;
        freeList_ = slot;
    }

    // Only once every node has been destroyed.
    void reset() noexcept
    {
        blocks_.clear();
        freeList_ = nullptr;
        usedInLastBlock_ = 0;
        lastBlockNodes_ = 0;
    }

private:
    static constexpr std::size_t kFirstBlockNodes = 16;
    static constexpr std::size_t kMaxBlockNodes = 4096;
    struct Slot {
        alignas(TreeNode) unsigned char bytes[sizeof(TreeNode)];
    };
    struct FreeSlot {
        FreeSlot* next;
    };
    static_assert(sizeof(FreeSlot) <= sizeof(Slot));

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    FreeSlot* freeList_ = nullptr;
    std::size_t usedInLastBlock_ = 0;
    std::size_t lastBlockNodes_ = 0;
};

PolygonTree::PolygonTree() : pool_(std::make_unique<NodePool>()) {}

PolygonTree::~PolygonTree()
{
    for (int i = 0; i < topLevelCount(); ++i)
        destroySubtree(topLevel(i));
}

TreeNode* PolygonTree::newNode(std::string_view label)
{
    void* memory = pool_->allocate();
    try {
        return new (memory) TreeNode(label);
    } catch (...) {
        pool_->release(memory);
        throw;
    }
}

void PolygonTree::destroyNode(TreeNode* node) noexcept
{
    node->~TreeNode();
    pool_->release(node);
    --nodeCount_;
}

// Post-order without recursion or a stack: always descend into the last child,
// and a leaf, once destroyed, is simply popped from its parent's child array.
void PolygonTree::destroySubtree(TreeNode* top) noexcept
{
    TreeNode* node = top;
    for (;;) {
        while (node->childCount_ > 0)
            node = node->children_[node->childCount_ - 1];
        if (node == top)
            break;
        TreeNode* parent = node->parent_;
        --parent->childCount_;
        destroyNode(node);
        node = parent;
    }
    destroyNode(top);
}

void PolygonTree::reserveChild(TreeNode* parent)
{
    if (parent->childCount_ < parent->childCapacity_)
        return;
    if (parent->childCount_ >= kMaxChildren)
        throw Failure("Unable to insert an item");
    const std::uint32_t capacity = parent->childCapacity_ == 0
        ? 2
        : static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{parent->childCapacity_} * 2, kMaxChildren));
    // The list holds pointers to nodes, so its slots are a pointer's size.
    void* grown = std::realloc(parent->children_, capacity * sizeof(TreeNode*)); // NOLINT(bugprone-sizeof-expression)
    if (grown == nullptr)
        throw Failure("Unable to insert an item");
    parent->children_ = static_cast<TreeNode**>(grown);
    parent->childCapacity_ = capacity;
}

TreeNode* PolygonTree::appendChild(TreeNode* parent, std::string_view label)
{
    TreeNode* owner = parent != nullptr ? parent : &anchor_;
    TreeNode* node = nullptr;
    try {
        reserveChild(owner);
        node = newNode(label);
    } catch (const std::bad_alloc&) {
        throw Failure("Unable to insert an item");
    } catch (const std::length_error&) {
        throw Failure("Unable to insert an item");
    }
    const int row = static_cast<int>(owner->childCount_);
    if (notifying())
        for (TreeObserver* o : observers_)
            o->aboutToInsert(parent, row);
    node->parent_ = owner;
    node->row_ = owner->childCount_;
    owner->children_[owner->childCount_++] = node;
    ++nodeCount_;
    if (notifying())
        for (TreeObserver* o : observers_)
            o->inserted(parent, row);
    return node;
}

TreeNode* PolygonTree::firstTopLevel() const
{
    if (empty())
        throw Failure("Invalid index");
    return anchor_.child(0);
}

TreeNode* PolygonTree::childAt(const TreeNode* node, int i)
{
    if (i < 0 || i >= node->childCount())
        throw Failure("List index out of bounds (" + std::to_string(i) + ")");
    return node->child(i);
}

void PolygonTree::setLabel(TreeNode* node, std::string_view label)
{
    try {
        node->label_.assign(label);
    } catch (const std::length_error&) {
        throw Failure("Unable to insert an item");
    }
    if (notifying())
        for (TreeObserver* o : observers_)
            o->labelChanged(node);
}

void PolygonTree::remove(TreeNode* node)
{
    TreeNode* owner = node->parent_;
    TreeNode* parent = node->parent();
    const int row = node->row();
    if (notifying())
        for (TreeObserver* o : observers_)
            o->aboutToRemove(parent, row);
    for (std::uint32_t i = node->row_ + 1; i < owner->childCount_; ++i) {
        owner->children_[i - 1] = owner->children_[i];
        owner->children_[i - 1]->row_ = i - 1;
    }
    --owner->childCount_;
    destroySubtree(node);
    if (notifying())
        for (TreeObserver* o : observers_)
            o->removed(parent, row);
}

void PolygonTree::clear()
{
    BulkUpdate bulk(*this);
    for (int i = 0; i < topLevelCount(); ++i)
        destroySubtree(topLevel(i));
    std::free(anchor_.children_);
    anchor_.children_ = nullptr;
    anchor_.childCount_ = 0;
    anchor_.childCapacity_ = 0;
    pool_->reset();
}

void PolygonTree::addObserver(TreeObserver* observer) { observers_.push_back(observer); }

void PolygonTree::removeObserver(TreeObserver* observer)
{
    // Drops every registration of this observer; one that was not registered is no error.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

PolygonTree::BulkUpdate::BulkUpdate(PolygonTree& tree) : tree_(tree)
{
    // Told before the depth goes up, because notifying() needs it at 0. With two nested updates
    // the depth runs 0, 1, 2, 1, 0, and only the outer one is heard.
    if (tree_.notifying())
        for (TreeObserver* o : tree_.observers_)
            o->aboutToReset();
    ++tree_.bulkDepth_;
}

PolygonTree::BulkUpdate::~BulkUpdate()
{
    // Lowered first, so that the outermost update finds the depth at 0 and sends the reset.
    --tree_.bulkDepth_;
    if (tree_.notifying())
        for (TreeObserver* o : tree_.observers_)
            o->reset();
}

} // namespace quorvel
