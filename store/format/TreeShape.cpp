#include "store/format/TreeShape.h"

#include "store/tree/PolygonTree.h"

#include <charconv>
#include <cstring>

namespace quorvel {

namespace {

// A label made of a prefix and a number, as pointLabel, xLabel and yLabel
// make them, in a buffer of its own: a large tree has millions, and the
// strings those make cost more than the tree's nodes.
class NumberedLabel {
public:
    std::string_view operator()(std::string_view prefix, std::int32_t number) noexcept
    {
        std::memcpy(text_, prefix.data(), prefix.size());
        char* const end = std::to_chars(text_ + prefix.size(), text_ + sizeof text_, number).ptr;
        return {text_, static_cast<std::size_t>(end - text_)};
    }

private:
    char text_[32] = {}; // the longest prefix and an int32's 11 characters
};

} // namespace

void appendCorners(PolygonTree& tree, TreeNode* polygon, std::span<const TPoint> corners)
{
    NumberedLabel numbered;
    std::int32_t index = 0;
    for (const TPoint& corner : corners) {
        TreeNode* point = tree.appendChild(polygon, numbered("Point ", index++));
        tree.appendChild(point, numbered("X=", corner.X));
        tree.appendChild(point, numbered("Y=", corner.Y));
    }
}

void createRoot(PolygonTree& tree) { tree.appendTopLevel(kRootLabel); }

} // namespace quorvel
