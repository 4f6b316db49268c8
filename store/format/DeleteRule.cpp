#include "store/format/DeleteRule.h"

#include "store/tree/PolygonTree.h"

namespace quorvel {

bool deleteRuleAllows(const TreeNode* selected)
{
    if (selected == nullptr)
        return false;
    const std::string_view label = selected->label();
    return !label.empty() && label.front() == 'P' && label != "Polygons";
}

bool applyDeleteRule(PolygonTree& tree, TreeNode* selected)
{
    if (!deleteRuleAllows(selected))
        return false;
    tree.remove(selected);
    return true;
}

} // namespace quorvel
