#include "core/exchange/TreeFit.h"

#include "store/Failure.h"
#include "store/format/PolygonLimits.h"
#include "store/format/QuotedLabel.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"

#include <algorithm>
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

// The number of a label "X=n", "Y=n" or "Point n" (its prefix and a number)
// in the capture's form.
std::optional<std::int32_t> numberAfter(std::string_view label, std::string_view prefix) noexcept
{
    if (!label.starts_with(prefix))
        return std::nullopt;
    return decimalAsWritten(label.substr(prefix.size()));
}

// Goes through the tree once in the file's order (a node a line), the depth
// of each node telling what it must be, and fails at the first node out of
// shape. A point's lack of "Y=n" shows only at the node after it; the point
// is named then, with its own line.
class FitReading {
public:
    FitReading(const PolygonTree& tree, const std::string& file) : tree_(tree), file_(file) {}

    TracedPolygons read()
    {
        if (tree_.empty())
            throw Failure(file_ + " holds no node: a polygon file holds the top-level node \"Polygons\"");
        tree_.visitInPreorder([this](const TreeNode& node, std::size_t depth) {
            ++line_;
            switch (depth) {
            case 0: topLevel(node); break;
            case 1: polygon(node); break;
            case 2: point(node); break;
            case 3: coordinate(node); break;
            default: misfit(node, line_, "a coordinate holds no node");
            }
        });
        endPolygon();
        return std::move(polygons_);
    }

private:
    void topLevel(const TreeNode& node)
    {
        if (line_ > 1)
            misfit(node, line_, "a polygon file holds one top-level node, \"Polygons\"");
        if (node.label() != kRootLabel)
            misfit(node, line_, "the top-level node is \"Polygons\"");
        // Room for all the polygons at once: a large list grown step by step
        // would be copied and its new pages touched again and again.
        std::size_t points = 0;
        for (int i = 0; i < node.childCount(); ++i)
            points += std::min<std::size_t>(static_cast<std::size_t>(node.child(i)->childCount()), kMaxCorners);
        polygons_.reserve(static_cast<std::size_t>(node.childCount()), points);
    }

    void polygon(const TreeNode& node)
    {
        endPolygon();
        polygon_ = &node;
        cornerCount_ = 0;
    }

    void point(const TreeNode& node)
    {
        endPoint();
        if (cornerCount_ == kMaxCorners)
            misfit(node, line_, "a polygon holds at most " + std::to_string(kMaxCorners) + " points");
        const auto index = static_cast<std::int32_t>(cornerCount_);
        if (numberAfter(node.label(), "Point ") != index)
            misfit(node, line_, "the polygon's point " + std::to_string(index) + " is \"" + pointLabel(index) + "\"");
        point_ = &node;
        pointLine_ = line_;
        coordinates_ = 0;
    }

    void coordinate(const TreeNode& node)
    {
        if (coordinates_ == 2)
            misfit(node, line_, "a point holds only \"X=n\" and \"Y=n\"");
        const std::string_view prefix = coordinates_ == 0 ? "X=" : "Y=";
        const std::optional<std::int32_t> value = numberAfter(node.label(), prefix);
        if (!value || *value < kLeastCoordinate)
            misfit(node, line_,
                   "a point's " + std::string(coordinates_ == 0 ? "first" : "second") + " node is \""
                       + std::string(prefix) + "n\", n from " + std::to_string(kLeastCoordinate) + " to "
                       + std::to_string(kMostCoordinate) + " in decimal as the capture writes it");
        (coordinates_ == 0 ? corners_[cornerCount_].X : corners_[cornerCount_].Y) = *value;
        ++coordinates_;
    }

    void endPoint()
    {
        if (point_ == nullptr)
            return;
        if (coordinates_ < 2)
            misfit(*point_, pointLine_, "a point holds \"X=n\" then \"Y=n\"");
        point_ = nullptr;
        ++cornerCount_;
    }

    void endPolygon()
    {
        endPoint();
        if (polygon_ != nullptr)
            polygons_.add(polygon_->label(), {corners_.data(), cornerCount_});
        polygon_ = nullptr;
    }

    [[noreturn]] void misfit(const TreeNode& node, std::size_t line, const std::string& expected) const
    {
        throw Failure(file_ + ", line " + std::to_string(line) + ": node \"" + quotedLabel(node.label()) + "\" ("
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
    TracedPolygons polygons_;
    std::size_t line_ = 0; // the line of the node being visited
    const TreeNode* polygon_ = nullptr;
    std::array<TPoint, kMaxCorners> corners_{};
    std::size_t cornerCount_ = 0; // points of polygon_ read whole
    const TreeNode* point_ = nullptr;
    std::size_t pointLine_ = 0;
    int coordinates_ = 0; // of point_
};

} // namespace

TracedPolygons readTracedPolygons(const PolygonTree& tree, const std::string& file)
{
    return FitReading(tree, file).read();
}

} // namespace quorvel
