#include "store/tree/DetachedSubtree.h"

namespace quorvel {

// The destructor gives the nodes back to the tree, which is the tree's own
// work: it stands beside PolygonTree::discard (ReversibleChanges.cpp).

void DetachedSubtree::forget() noexcept
{
    owner_ = nullptr;
    previous_ = nullptr;
    next_ = nullptr;
    top_ = nullptr;
    parent_ = nullptr;
    row_ = 0;
    nodes_ = 0;
    emptiedList_ = kNoTreeAddress;
}

void DetachedSubtrees::link(DetachedSubtree& subtree) noexcept
{
    subtree.owner_ = this;
    subtree.previous_ = nullptr;
    subtree.next_ = first_;
    if (first_ != nullptr)
        first_->previous_ = &subtree;
    first_ = &subtree;
}

void DetachedSubtrees::unlink(DetachedSubtree& subtree) noexcept
{
    if (subtree.previous_ != nullptr)
        subtree.previous_->next_ = subtree.next_;
    else
        first_ = subtree.next_;
    if (subtree.next_ != nullptr)
        subtree.next_->previous_ = subtree.previous_;
    subtree.owner_ = nullptr;
    subtree.previous_ = nullptr;
    subtree.next_ = nullptr;
}

} // namespace quorvel
