#include "store/TreeShape.h"

#include "store/PolygonTree.h"

namespace quorvel {

void createRoot(PolygonTree& tree) { tree.appendTopLevel(kRootLabel); }

} // namespace quorvel
