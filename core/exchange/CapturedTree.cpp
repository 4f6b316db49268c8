#include "core/exchange/CapturedTree.h"

#include "store/PolygonTree.h"
#include "store/TreeShape.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

namespace {

// A label made of a prefix and a number, as pointLabel, xLabel and yLabel of
// store/TreeShape.h make them, in a buffer of its own: a large file has
// millions, and the strings those make cost more than the tree's nodes.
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

void startCapturedTree(PolygonTree& tree)
{
    tree.clear();
    createRoot(tree);
}

void appendCapturedPolygon(PolygonTree& tree, std::string_view label, std::span<const TPoint> corners)
{
    TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
    NumberedLabel numbered;
    std::int32_t index = 0;
    for (const TPoint& corner : corners) {
        TreeNode* point = tree.appendChild(polygon, numbered("Point ", index++));
        tree.appendChild(point, numbered("X=", corner.X));
        tree.appendChild(point, numbered("Y=", corner.Y));
    }
}

} // namespace quorvel
