#include "core/exchange/CapturedTree.h"

#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"

namespace quorvel {

void startCapturedTree(PolygonTree& tree)
{
    tree.clear();
    createRoot(tree);
}

void appendCapturedPolygon(PolygonTree& tree, std::string_view label, std::span<const TPoint> corners)
{
    appendCorners(tree, tree.appendChild(tree.rootNode(), label), corners);
}

} // namespace quorvel
