#include "store/tree/PolygonTree.h"

#include "store/Failure.h"
#include "store/storage/Label.h"
#include "store/storage/WordSpace.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvel {

// The tree's addresses are the storage's.
static_assert(std::is_same_v<TreeAddress, WordSpace::Address>);
static_assert(kNoTreeAddress == WordSpace::kNone);
static_assert(sizeof(Label) == 4 * sizeof(std::uint32_t));

// A node finds the storage it lies in through its block (WordSpace::readerOf),
// so that nodes need not point at their tree.
std::string_view TreeNode::boxedLabel() const noexcept
{
    return WordSpace::readerOf(this).at<Label>(boxAddress())->view();
}

int TreeNode::depth() const noexcept
{
    int depth = 0;
    for (const TreeNode* p = parent(); p != nullptr; p = p->parent())
        ++depth;
    return depth;
}

PolygonTree::PolygonTree() : space_(std::make_unique<WordSpace>()) {}

PolygonTree::~PolygonTree() { destroyAll(); }

int PolygonTree::topLevelCount() const noexcept
{
    return topLevel_ == WordSpace::kNone ? 0 : static_cast<int>(list(topLevel_)[TreeNode::kListCount]);
}

TreeNode* PolygonTree::topLevel(int i) const noexcept
{
    return node(list(topLevel_)[TreeNode::kListEntries + static_cast<std::size_t>(i)]);
}

TreeNode* PolygonTree::node(Address address) const noexcept { return space_->at<TreeNode>(address); }

std::uint32_t* PolygonTree::list(Address address) const noexcept { return space_->words(address); }

PolygonTree::Address PolygonTree::listWithRoom(TreeNode* parent)
{
    Address& listAddress = listOf(parent);
    if (listAddress == WordSpace::kNone) {
        const Address created = space_->allocate(TreeNode::kListEntries + 1);
        list(created)[TreeNode::kListOwner] = parent != nullptr ? WordSpace::addressOf(parent) : WordSpace::kNone;
        list(created)[TreeNode::kListCount] = 0;
        listAddress = created;
        return created;
    }
    const std::uint32_t count = list(listAddress)[TreeNode::kListCount];
    if (TreeNode::kListEntries + count < space_->capacity(listAddress))
        return listAddress;
    if (count >= kMaxChildren)
        throw Failure("Unable to insert an item");
    // A quarter more and one entry at least: the next size up, and a growth
    // by a constant factor for the longest lists.
    const std::size_t used = TreeNode::kListEntries + count;
    const Address grown = space_->allocate(used + used / 4 + 1);
    std::copy_n(list(listAddress), used, list(grown));
    for (std::uint32_t i = 0; i < count; ++i)
        node(list(grown)[TreeNode::kListEntries + i])->entry_ = grown + TreeNode::kListEntries + i;
    space_->release(listAddress);
    listAddress = grown;
    return grown;
}

PolygonTree::Address PolygonTree::newNode(std::string_view label)
{
    const Address address = space_->allocate(sizeof(TreeNode) / sizeof(std::uint32_t));
    TreeNode* created = new (space_->words(address)) TreeNode();
    try {
        assignLabel(*created, label);
    } catch (...) {
        space_->release(address);
        throw;
    }
    return address;
}

// A short label replaces a short one in place (memmove, as text may be the
// node's own bytes), and a box takes a long one itself; otherwise the new
// label is made whole before the old one goes.
void PolygonTree::assignLabel(TreeNode& node, std::string_view text)
{
    if (!node.boxed() && text.size() <= TreeNode::kInlineLabel) {
        std::memmove(node.label_, text.data(), text.size());
        node.label_[TreeNode::kLengthByte] = static_cast<unsigned char>(text.size());
        return;
    }
    if (node.boxed() && text.size() > TreeNode::kInlineLabel) {
        Label& box = *space_->at<Label>(node.boxAddress());
        const bool wasOnHeap = box.size() > Label::kInlineCapacity;
        box.assign(text);
        heapLabels_ = heapLabels_ - (wasOnHeap ? 1 : 0) + (box.size() > Label::kInlineCapacity ? 1 : 0);
        return;
    }
    unsigned char next[sizeof node.label_] = {};
    if (text.size() <= TreeNode::kInlineLabel) {
        std::copy(text.begin(), text.end(), next);
        next[TreeNode::kLengthByte] = static_cast<unsigned char>(text.size());
    } else {
        if (text.size() > Label::kMaxSize)
            throw std::length_error("label too long");
        const Address box = space_->allocate(sizeof(Label) / sizeof(std::uint32_t));
        try {
            new (space_->words(box)) Label(text);
        } catch (...) {
            space_->release(box);
            throw;
        }
        std::memcpy(next, &box, sizeof box);
        next[TreeNode::kLengthByte] = TreeNode::kBoxed;
        if (text.size() > Label::kInlineCapacity)
            ++heapLabels_;
    }
    releaseLabel(node);
    std::memcpy(node.label_, next, sizeof next);
}

void PolygonTree::releaseLabel(TreeNode& node) noexcept
{
    if (!node.boxed())
        return;
    Label* box = space_->at<Label>(node.boxAddress());
    if (box->size() > Label::kInlineCapacity)
        --heapLabels_;
    box->~Label();
    space_->release(node.boxAddress());
    node.label_[TreeNode::kLengthByte] = 0;
}

TreeNode* PolygonTree::appendChild(TreeNode* parent, std::string_view label)
{
    return insertNode(parent, kAtTheEnd, label);
}

TreeNode* PolygonTree::insertChild(TreeNode* parent, int row, std::string_view label)
{
    const Address listAddress = listOf(parent);
    const std::uint32_t count = listAddress == WordSpace::kNone ? 0 : list(listAddress)[TreeNode::kListCount];
    if (row < 0 || static_cast<std::uint32_t>(row) > count)
        throw Failure("List index out of bounds (" + std::to_string(row) + ")");
    return insertNode(parent, static_cast<std::uint32_t>(row), label);
}

TreeNode* PolygonTree::insertNode(TreeNode* parent, std::uint32_t at, std::string_view label)
{
    Address created = WordSpace::kNone;
    Address listAddress = WordSpace::kNone;
    try {
        created = newNode(label);
        try {
            listAddress = listWithRoom(parent);
        } catch (...) {
            discardNode(created);
            throw;
        }
    } catch (const std::bad_alloc&) {
        throw Failure("Unable to insert an item");
    } catch (const std::length_error&) {
        throw Failure("Unable to insert an item");
    }
    std::uint32_t* entries = list(listAddress);
    TreeNode* inserted = node(created);
    const std::uint32_t count = entries[TreeNode::kListCount];
    const std::uint32_t row = at == kAtTheEnd ? count : at;
    if (notifying())
        for (TreeObserver* o : observers_)
            o->aboutToInsert(parent, static_cast<int>(row));
    if (row == count) {
        entries[TreeNode::kListEntries + row] = created;
        inserted->entry_ = listAddress + TreeNode::kListEntries + row;
        entries[TreeNode::kListCount] = row + 1;
    } else {
        insertEntry(listAddress, row, created);
    }
    ++nodeCount_;
    if (notifying())
        for (TreeObserver* o : observers_)
            o->inserted(parent, static_cast<int>(row));
    return inserted;
}

TreeNode* PolygonTree::firstTopLevel() const
{
    if (empty())
        throw Failure("Invalid index");
    return topLevel(0);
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
        assignLabel(*node, label);
    } catch (const std::length_error&) {
        throw Failure("Unable to insert an item");
    }
    if (notifying())
        for (TreeObserver* o : observers_)
            o->labelChanged(node);
}

PolygonTree::Address PolygonTree::takeEntry(Address& listAddress, std::uint32_t row) noexcept
{
    std::uint32_t* entries = list(listAddress);
    std::uint32_t& count = entries[TreeNode::kListCount];
    for (std::uint32_t i = row + 1; i < count; ++i) {
        const Address moved = entries[TreeNode::kListEntries + i];
        entries[TreeNode::kListEntries + i - 1] = moved;
        node(moved)->entry_ = listAddress + TreeNode::kListEntries + i - 1;
    }
    if (--count > 0)
        return WordSpace::kNone;
    return std::exchange(listAddress, WordSpace::kNone);
}

void PolygonTree::unlist(Address& listAddress, std::uint32_t row) noexcept
{
    const Address emptied = takeEntry(listAddress, row);
    if (emptied != WordSpace::kNone)
        space_->release(emptied);
}

void PolygonTree::insertEntry(Address listAddress, std::uint32_t row, Address address) noexcept
{
    std::uint32_t* entries = list(listAddress);
    std::uint32_t& count = entries[TreeNode::kListCount];
    for (std::uint32_t i = count; i > row; --i) {
        const Address moved = entries[TreeNode::kListEntries + i - 1];
        entries[TreeNode::kListEntries + i] = moved;
        node(moved)->entry_ = listAddress + TreeNode::kListEntries + i;
    }
    entries[TreeNode::kListEntries + row] = address;
    node(address)->entry_ = listAddress + TreeNode::kListEntries + row;
    ++count;
}

void PolygonTree::remove(TreeNode* node)
{
    TreeNode* parent = node->parent();
    const int row = node->row();
    if (notifying())
        for (TreeObserver* o : observers_)
            o->aboutToRemove(parent, row);
    const Address address = WordSpace::addressOf(node);
    unlist(listOf(parent), static_cast<std::uint32_t>(row));
    nodeCount_ -= destroySubtree(address);
    if (notifying())
        for (TreeObserver* o : observers_)
            o->removed(parent, row);
}

void PolygonTree::discardNode(Address address) noexcept
{
    releaseLabel(*node(address));
    space_->release(address);
}

// Post-order without recursion or a stack: always descend into the last child,
// and a leaf, once destroyed, is simply taken off the end of its parent's list.
// top's own entry is not looked at, so a detached top is fine.
std::size_t PolygonTree::destroySubtree(Address top) noexcept
{
    std::size_t destroyed = 0;
    Address current = top;
    for (;;) {
        while (node(current)->children_ != WordSpace::kNone) {
            const std::uint32_t* children = list(node(current)->children_);
            current = children[TreeNode::kListEntries + children[TreeNode::kListCount] - 1];
        }
        if (current == top)
            break;
        TreeNode* parent = node(current)->parent();
        unlist(parent->children_, static_cast<std::uint32_t>(node(current)->row()));
        discardNode(current);
        ++destroyed;
        current = WordSpace::addressOf(parent);
    }
    discardNode(top);
    return destroyed + 1;
}

// Only labels with bytes on the heap hold anything outside the space; when
// there are none, letting go of the space's blocks frees everything. The
// detached subtrees' nodes go with the space too, and their holders are told
// that they hold nothing any more.
void PolygonTree::destroyAll() noexcept
{
    if (detached_) {
        while (DetachedSubtree* held = detached_->first()) {
            if (heapLabels_ > 0)
                destroySubtree(WordSpace::addressOf(held->top_));
            detached_->unlink(*held);
            held->forget();
        }
    }
    if (heapLabels_ > 0)
        for (int i = 0; i < topLevelCount(); ++i)
            destroySubtree(WordSpace::addressOf(topLevel(i)));
    space_->releaseAll();
    topLevel_ = WordSpace::kNone;
    nodeCount_ = 0;
    heapLabels_ = 0;
    detachedNodes_ = 0;
}

void PolygonTree::clear()
{
    BulkUpdate bulk(*this);
    destroyAll();
}

void PolygonTree::releaseSpareStorage() noexcept { WordSpace::releaseSpareBlocks(); }

void PolygonTree::addObserver(TreeObserver* observer) { observers_.push_back(observer); }

void PolygonTree::removeObserver(TreeObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

PolygonTree::BulkUpdate::BulkUpdate(PolygonTree& tree) : tree_(tree)
{
    if (tree_.notifying())
        for (TreeObserver* o : tree_.observers_)
            o->aboutToReset();
    ++tree_.bulkDepth_;
}

PolygonTree::BulkUpdate::~BulkUpdate()
{
    --tree_.bulkDepth_;
    if (tree_.notifying())
        for (TreeObserver* o : tree_.observers_)
            o->reset();
}

} // namespace quorvel
