// The tree's reversible changes, which undo is made of: a subtree detached
// with its nodes kept and put back, detached nodes freed, and whole contents
// traded between two trees.
#include "store/tree/PolygonTree.h"

#include "store/Failure.h"
#include "store/storage/WordSpace.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvel {

std::size_t PolygonTree::subtreeSize(const TreeNode* top) noexcept
{
    std::size_t count = 0;
    visitSubtree(top, [&count](const TreeNode&) { ++count; });
    return count;
}

void PolygonTree::detach(TreeNode* node, DetachedSubtree& into)
{
    if (into.holdsNodes())
        throw std::invalid_argument("detach into a DetachedSubtree that holds nodes");
    if (!detached_)
        detached_ = std::make_unique<DetachedSubtrees>(*this);
    TreeNode* parent = node->parent();
    const int row = node->row();
    if (notifying())
        for (TreeObserver* o : observers_)
            o->aboutToRemove(parent, row);
    const std::size_t nodes = subtreeSize(node);
    into.emptiedList_ = takeEntry(listOf(parent), static_cast<std::uint32_t>(row));
    into.top_ = node;
    into.parent_ = parent;
    into.row_ = static_cast<std::uint32_t>(row);
    into.nodes_ = nodes;
    detached_->link(into);
    nodeCount_ -= nodes;
    detachedNodes_ += nodes;
    if (notifying())
        for (TreeObserver* o : observers_)
            o->removed(parent, row);
}

TreeNode* PolygonTree::reattach(DetachedSubtree& held)
{
    if (!held.holdsNodes() || held.owner_ != detached_.get())
        throw std::invalid_argument("reattach of a subtree this tree does not hold");
    TreeNode* const parent = held.parent_;
    TreeNode* const top = held.top_;
    const std::uint32_t row = held.row_;
    Address& listAddress = listOf(parent);
    const std::uint32_t count = listAddress == WordSpace::kNone ? 0 : list(listAddress)[TreeNode::kListCount];
    if (row > count)
        throw Failure("List index out of bounds (" + std::to_string(row) + ")");
    // Room first, so that nothing changes when there is none. A list the
    // parent lost with this subtree is kept for it; only a list that grew
    // since may need memory.
    Address made = WordSpace::kNone;
    try {
        if (listAddress != WordSpace::kNone)
            listWithRoom(parent);
        else if (held.emptiedList_ == WordSpace::kNone)
            made = space_->allocate(TreeNode::kListEntries + 1);
    } catch (const std::bad_alloc&) {
        throw Failure("Unable to insert an item");
    }
    try {
        if (notifying())
            for (TreeObserver* o : observers_)
                o->aboutToInsert(parent, static_cast<int>(row));
    } catch (...) {
        if (made != WordSpace::kNone)
            space_->release(made);
        throw;
    }
    if (listAddress == WordSpace::kNone) {
        listAddress = made != WordSpace::kNone ? made : std::exchange(held.emptiedList_, WordSpace::kNone);
        list(listAddress)[TreeNode::kListOwner] = parent != nullptr ? WordSpace::addressOf(parent) : WordSpace::kNone;
        list(listAddress)[TreeNode::kListCount] = 0;
    }
    insertEntry(listAddress, row, WordSpace::addressOf(top));
    if (held.emptiedList_ != WordSpace::kNone)
        space_->release(held.emptiedList_);
    nodeCount_ += held.nodes_;
    detachedNodes_ -= held.nodes_;
    detached_->unlink(held);
    held.forget();
    if (notifying())
        for (TreeObserver* o : observers_)
            o->inserted(parent, static_cast<int>(row));
    return top;
}

DetachedSubtree::~DetachedSubtree()
{
    if (owner_ != nullptr)
        owner_->tree().discard(*this);
}

void PolygonTree::discard(DetachedSubtree& held) noexcept
{
    if (!held.holdsNodes() || held.owner_ != detached_.get())
        return;
    if (held.emptiedList_ != WordSpace::kNone)
        space_->release(held.emptiedList_);
    detachedNodes_ -= held.nodes_;
    destroySubtree(WordSpace::addressOf(held.top_));
    detached_->unlink(held);
    held.forget();
}

void PolygonTree::swapContents(PolygonTree& other)
{
    if (&other == this)
        return;
    BulkUpdate mine(*this);
    BulkUpdate theirs(other);
    space_->swap(*other.space_);
    std::swap(topLevel_, other.topLevel_);
    std::swap(nodeCount_, other.nodeCount_);
    std::swap(heapLabels_, other.heapLabels_);
    std::swap(detachedNodes_, other.detachedNodes_);
    detached_.swap(other.detached_);
    if (detached_)
        detached_->moveTo(*this);
    if (other.detached_)
        other.detached_->moveTo(other);
}

} // namespace quorvel
