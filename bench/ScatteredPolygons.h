#pragma once

#include "store/format/Point.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"

#include <random>
#include <vector>

namespace quorvel::bench {

// A root and count polygons of ten corners, each within 60 pixels of a place
// anywhere on a picture of size, the same ones every run: the edit mode's and
// the zoomed-out view's benchmarks work on them.
inline void addScatteredPolygons(PolygonTree& tree, TPoint size, int count)
{
    std::mt19937 random(27);
    std::uniform_int_distribution<int> x(0, size.X - 61);
    std::uniform_int_distribution<int> y(0, size.Y - 61);
    std::uniform_int_distribution<int> near(0, 60);
    createRoot(tree);
    std::vector<TPoint> corners(10);
    for (int p = 0; p < count; ++p) {
        const TPoint at{x(random), y(random)};
        for (TPoint& c : corners)
            c = {at.X + near(random), at.Y + near(random)};
        appendCorners(tree, tree.appendChild(tree.rootNode(), polygonLabel(p)), corners);
    }
}

} // namespace quorvel::bench
