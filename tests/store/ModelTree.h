#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

// One node of ModelTree: a label and its children, owned by pointers.
struct ModelNode {
    std::string label;
    // nullptr for a top-level node and for the top of a subtree taken out.
    ModelNode* parent = nullptr;
    std::vector<std::unique_ptr<ModelNode>> children;
    // The tree's node this one was first compared with: a node never moves.
    const void* twin = nullptr;
};

// What PolygonTree's operations mean, written the obvious way: a forest of
// nodes owning their children, with none of the tree's storage. The
// differential test (TreeDifferentialTest.cpp) runs both side by side.
class ModelTree {
public:
    using List = std::vector<std::unique_ptr<ModelNode>>;

    ModelTree() = default;
    ModelTree(const ModelTree&) = delete;
    ModelTree& operator=(const ModelTree&) = delete;
    // A deep chain of children must not recurse in the destructors.
    ~ModelTree() { clear(); }

    const List& topLevel() const { return top_; }
    List& listOf(ModelNode* parent) { return parent != nullptr ? parent->children : top_; }
    std::size_t nodeCount() const { return nodes_; }

    ModelNode* append(ModelNode* parent, std::string label)
    {
        auto node = std::make_unique<ModelNode>();
        node->label = std::move(label);
        node->parent = parent;
        ModelNode* appended = node.get();
        listOf(parent).push_back(std::move(node));
        ++nodes_;
        return appended;
    }
    // Takes the node at row of parent's list out, its subtree with it.
    std::unique_ptr<ModelNode> take(ModelNode* parent, int row)
    {
        List& list = listOf(parent);
        std::unique_ptr<ModelNode> node = std::move(list[static_cast<std::size_t>(row)]);
        list.erase(list.begin() + row);
        node->parent = nullptr;
        nodes_ -= subtreeSize(*node);
        return node;
    }
    void put(ModelNode* parent, int row, std::unique_ptr<ModelNode> node)
    {
        node->parent = parent;
        nodes_ += subtreeSize(*node);
        List& list = listOf(parent);
        list.insert(list.begin() + row, std::move(node));
    }
    void clear()
    {
        while (!top_.empty()) {
            std::unique_ptr<ModelNode> top = std::move(top_.back());
            top_.pop_back();
            destroy(std::move(top));
        }
        nodes_ = 0;
    }
    void swap(ModelTree& other) noexcept
    {
        top_.swap(other.top_);
        std::swap(nodes_, other.nodes_);
    }
    // Whether node is in the tree, not in a subtree taken out; nullptr, the
    // parent of the top-level nodes, is.
    bool contains(const ModelNode* node) const
    {
        if (node == nullptr)
            return true;
        while (node->parent != nullptr)
            node = node->parent;
        return std::any_of(top_.begin(), top_.end(), [node](const auto& top) { return top.get() == node; });
    }

    // Whether node is top or below it.
    static bool within(const ModelNode* node, const ModelNode* top)
    {
        for (; node != nullptr; node = node->parent)
            if (node == top)
                return true;
        return false;
    }
    // Calls visit(node, depth) for top and everything below it in pre-order.
    template <typename Visit>
    static void preorder(const ModelNode& top, Visit&& visit)
    {
        std::vector<std::pair<const ModelNode*, std::size_t>> stack{{&top, 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            visit(*node, depth);
            for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
                stack.emplace_back(child->get(), depth + 1);
        }
    }
    static std::size_t subtreeSize(const ModelNode& top)
    {
        std::size_t count = 0;
        preorder(top, [&count](const ModelNode&, std::size_t) { ++count; });
        return count;
    }
    // Frees a subtree leaf by leaf, without recursion.
    static void destroy(std::unique_ptr<ModelNode> top)
    {
        std::vector<std::unique_ptr<ModelNode>> pending;
        pending.push_back(std::move(top));
        while (!pending.empty()) {
            std::unique_ptr<ModelNode> node = std::move(pending.back());
            pending.pop_back();
            for (auto& child : node->children)
                pending.push_back(std::move(child));
        }
    }

private:
    List top_;
    std::size_t nodes_ = 0;
};

// The polygon file the model stands for: per node in pre-order, a TAB per
// level of depth, the label, CR LF.
inline std::string formatModel(const ModelTree& model)
{
    std::string text;
    for (const auto& top : model.topLevel())
        ModelTree::preorder(*top, [&text](const ModelNode& node, std::size_t depth) {
            text.append(depth, '\t');
            text += node.label;
            text += "\r\n";
        });
    return text;
}

} // namespace quorvel
