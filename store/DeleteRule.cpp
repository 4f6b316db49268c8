#include "store/DeleteRule.h"

#include "store/PolygonTree.h"

namespace quorvel {

bool applyDeleteRule(PolygonTree& tree, TreeNode* selected)
{
    if (selected == nullptr)
        return false;
    const std::string_view label = selected->label();
    if (label.empty() || label.front() != 'P' || label == "Polygons")
        return false;
    tree.remove(selected);
    return true;
}

} // namespace quorvel
