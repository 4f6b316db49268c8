#include "store/format/PointReading.h"

#include "store/format/IntegerRule.h"
#include "store/tree/PolygonTree.h"

#include <optional>
#include <string_view>

namespace quorvel {

namespace {

// Characters 3 to 12 of the label, counted from 1: the coordinate's number.
std::string_view coordinateText(const TreeNode& coordinateNode)
{
    const std::string_view label = coordinateNode.label();
    return label.size() <= 2 ? std::string_view{} : label.substr(2, 10);
}

} // namespace

PointOrFailure readPointOrFailure(const TreeNode& pointNode)
{
    // Both missing children report index 0, as the reading always did.
    const auto missingChild = [] { return Failure("List index out of bounds (0)"); };
    if (pointNode.childCount() < 1)
        return missingChild();
    const std::string_view xText = coordinateText(*pointNode.child(0));
    const std::optional<std::int32_t> x = parseInteger(xText);
    if (!x)
        return notAnInteger(xText);
    if (pointNode.childCount() < 2)
        return missingChild();
    const std::string_view yText = coordinateText(*pointNode.child(1));
    const std::optional<std::int32_t> y = parseInteger(yText);
    if (!y)
        return notAnInteger(yText);
    return TPoint{*x, *y};
}

TPoint readPoint(const TreeNode& pointNode)
{
    PointOrFailure read = readPointOrFailure(pointNode);
    if (Failure* failure = std::get_if<Failure>(&read))
        throw *failure;
    return std::get<TPoint>(read);
}

} // namespace quorvel
