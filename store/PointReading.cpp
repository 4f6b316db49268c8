#include "store/PointReading.h"

#include "store/Failure.h"
#include "store/IntegerRule.h"
#include "store/PolygonTree.h"

#include <string_view>

namespace quorvel {

namespace {

// Characters 3 to 12 of the label, counted from 1: the coordinate's number.
std::string_view coordinateText(const TreeNode& coordinateNode)
{
    const std::string_view label = coordinateNode.label();
    // substr(2) throws on a label shorter than two bytes; empty text instead becomes an integer
    // failure. "X=125" gives "125".
    return label.size() <= 2 ? std::string_view{} : label.substr(2, 10);
}

std::int32_t readCoordinate(const TreeNode& coordinateNode) { return StrToInt(coordinateText(coordinateNode)); }

} // namespace

TPoint readPoint(const TreeNode& pointNode)
{
    // Both missing children report index 0, as the reading always did.
    if (pointNode.childCount() < 1)
        throw Failure("List index out of bounds (0)");
    TPoint point;
    point.X = readCoordinate(*pointNode.child(0));
    if (pointNode.childCount() < 2)
        throw Failure("List index out of bounds (0)");
    point.Y = readCoordinate(*pointNode.child(1));
    return point;
}

std::optional<TPoint> parsePoint(const TreeNode& pointNode) noexcept
{
    if (pointNode.childCount() < 2)
        return std::nullopt;
    const std::optional<std::int32_t> x = parseInteger(coordinateText(*pointNode.child(0)));
    const std::optional<std::int32_t> y = parseInteger(coordinateText(*pointNode.child(1)));
    if (!x || !y)
        return std::nullopt;
    return TPoint{*x, *y};
}

} // namespace quorvel
