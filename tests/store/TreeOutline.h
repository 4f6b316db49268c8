#pragma once

#include "store/tree/PolygonTree.h"

#include <string>

namespace quorvel {

// The tree as text, one node a line, one TAB per level: easy to compare and to
// read in a failing test's output.
inline std::string outline(const PolygonTree& tree)
{
    std::string text;
    for (int i = 0; i < tree.topLevelCount(); ++i) {
        const TreeNode* node = tree.topLevel(i);
        // Pre-order without recursion: next is first child, else the next
        // sibling of the nearest ancestor that has one.
        const TreeNode* top = node;
        while (node != nullptr) {
            text.append(std::size_t(node->depth()), '\t');
            text.append(node->label());
            text += '\n';
            if (node->childCount() > 0) {
                node = node->child(0);
                continue;
            }
            while (node != top) {
                const TreeNode* parent = node->parent();
                if (node->row() + 1 < parent->childCount()) {
                    node = parent->child(node->row() + 1);
                    break;
                }
                node = parent;
            }
            if (node == top)
                node = nullptr;
        }
    }
    return text;
}

} // namespace quorvel
