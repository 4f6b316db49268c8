#include "core/exchange/CapturedTree.h"

#include "store/PolygonTree.h"
#include "store/TreeShape.h"

#include <cstdint>

namespace quorvel {

void startCapturedTree(PolygonTree& tree)
{
    tree.clear();
    createRoot(tree);
}

void appendCapturedPolygon(PolygonTree& tree, std::string_view label, std::span<const TPoint> corners)
{
    TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
    std::int32_t index = 0;
    for (const TPoint& corner : corners) {
        TreeNode* point = tree.appendChild(polygon, pointLabel(index++));
        tree.appendChild(point, xLabel(corner.X));
        tree.appendChild(point, yLabel(corner.Y));
    }
}

} // namespace quorvel
