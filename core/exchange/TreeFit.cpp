#include "core/exchange/TreeFit.h"

#include "store/Failure.h"
#include "store/PolygonTree.h"
#include "store/QuotedLabel.h"
#include "store/TreeShape.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel {

namespace {

// A number as std::to_string writes an int32: an optional "-", then digits
// with no leading zero, and no "-0".
std::optional<std::int32_t> decimalAsWritten(std::string_view text) noexcept
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || digits.size() < text.size())))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The coordinate of a label "X=n" (prefix "X=") in the capture's form.
std::optional<std::int32_t> coordinate(std::string_view label, std::string_view prefix) noexcept
{
    if (!label.starts_with(prefix))
        return std::nullopt;
    return decimalAsWritten(label.substr(prefix.size()));
}

// Walks the tree in the file's order, counting lines, and fails at the first
// node out of shape.
class FitReading {
public:
    FitReading(const PolygonTree& tree, const std::string& file) : tree_(tree), file_(file) {}

    TracedPolygons read()
    {
        if (tree_.empty())
            throw Failure(file_ + " holds no node: a polygon file holds the top-level node \"Polygons\"");
        const TreeNode& root = *tree_.topLevel(0);
        if (root.label() != kRootLabel)
            misfit(root, "the top-level node is \"Polygons\"");
        TracedPolygons polygons;
        polygons.reserve(static_cast<std::size_t>(root.childCount()), 0);
        for (int i = 0; i < root.childCount(); ++i)
            readPolygon(*root.child(i), polygons);
        if (tree_.topLevelCount() > 1) {
            ++line_;
            misfit(*tree_.topLevel(1), "a polygon file holds one top-level node, \"Polygons\"");
        }
        return polygons;
    }

private:
    void readPolygon(const TreeNode& polygon, TracedPolygons& polygons)
    {
        ++line_;
        std::array<TPoint, kMaxCorners> corners{};
        const int count = polygon.childCount();
        for (int i = 0; i < count; ++i) {
            const TreeNode& point = *polygon.child(i);
            ++line_;
            if (static_cast<std::size_t>(i) == kMaxCorners)
                misfit(point, "a polygon holds at most " + std::to_string(kMaxCorners) + " points");
            if (point.label() != pointLabel(i))
                misfit(point, "the polygon's point " + std::to_string(i) + " is \"" + pointLabel(i) + "\"");
            if (point.childCount() < 2)
                misfit(point, "a point holds \"X=n\" then \"Y=n\"");
            corners[static_cast<std::size_t>(i)]
                = {readCoordinate(*point.child(0), "X="), readCoordinate(*point.child(1), "Y=")};
            if (point.childCount() > 2) {
                ++line_;
                misfit(*point.child(2), "a point holds only \"X=n\" and \"Y=n\"");
            }
        }
        polygons.add(polygon.label(), {corners.data(), static_cast<std::size_t>(count)});
    }

    std::int32_t readCoordinate(const TreeNode& node, std::string_view prefix)
    {
        ++line_;
        const std::optional<std::int32_t> value = coordinate(node.label(), prefix);
        if (!value)
            misfit(node,
                   "a point's " + std::string(prefix == "X=" ? "first" : "second") + " node is \"" + std::string(prefix)
                       + "n\", n a whole number in decimal as the capture writes it");
        if (node.childCount() > 0) {
            ++line_;
            misfit(*node.child(0), "a coordinate holds no node");
        }
        return *value;
    }

    [[noreturn]] void misfit(const TreeNode& node, const std::string& expected) const
    {
        throw Failure(file_ + ", line " + std::to_string(line_) + ": node \"" + quotedLabel(node.label()) + "\" ("
                      + pathTo(node) + ") does not fit: " + expected);
    }

    static std::string pathTo(const TreeNode& node)
    {
        std::string path = quotedLabel(node.label());
        for (const TreeNode* above = node.parent(); above != nullptr; above = above->parent())
            path = quotedLabel(above->label()) + "/" + path;
        return path;
    }

    const PolygonTree& tree_;
    const std::string& file_;
    std::size_t line_ = 1; // the line of the node last visited
};

} // namespace

TracedPolygons readTracedPolygons(const PolygonTree& tree, const std::string& file)
{
    return FitReading(tree, file).read();
}

} // namespace quorvel
