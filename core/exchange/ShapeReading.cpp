#include "core/exchange/ShapeReading.h"

#include "core/exchange/CapturedTree.h"
#include "core/exchange/LabelText.h"
#include "core/exchange/TracedPolygons.h"
#include "store/format/PolygonLimits.h"
#include "store/format/TreeShape.h"

#include <cstdio>
#include <variant>

namespace quorvel {

namespace {

std::string numberText(double value)
{
    // Seventeen significant digits tell any two doubles apart, and the longest such text, 24
    // characters, fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

ShapeReading::ShapeReading(PolygonTree& tree, std::string_view shapeWord, std::string_view cornerWord)
    : tree_(tree), shapeWord_(shapeWord), cornerWord_(cornerWord)
{
    startCapturedTree(tree_);
}

void ShapeReading::startShape()
{
    ++shapeIndex_;
    label_.reset();
    corners_.clear();
}

void ShapeReading::startCorners(std::size_t maxCorners)
{
    corners_.clear();
    maxCorners_ = maxCorners;
}

void ShapeReading::cornerNumber(double value)
{
    // Checked before storing, so a third number never reaches past the two-element array.
    if (cornerNumbers_ == 2)
        failShape("a " + std::string(cornerWord_) + " is two numbers [x, y], and this one has more");
    cornerValues_[cornerNumbers_++] = value;
}

void ShapeReading::endCorner()
{
    if (cornerNumbers_ != 2)
        failShape("a " + std::string(cornerWord_) + " is two numbers [x, y], and this one has "
                  + std::to_string(cornerNumbers_));
    if (corners_.size() == maxCorners_)
        failShape("more than " + std::to_string(kMaxCorners) + " corners, the most a polygon of the editor has");
    const std::optional<std::int32_t> x = pixelCoordinate(cornerValues_[0]);
    const std::optional<std::int32_t> y = pixelCoordinate(cornerValues_[1]);
    // When both coordinates are out of range, the message gives x.
    if (!x || !y)
        failShape("the coordinate " + numberText(x ? cornerValues_[1] : cornerValues_[0])
                  + " lies outside the editor's coordinates, " + std::to_string(kLeastCoordinate) + " to "
                  + std::to_string(kMostCoordinate));
    corners_.push_back({*x, *y});
}

void ShapeReading::finishShape()
{
    if (!label_) {
        appendCapturedPolygon(tree_, polygonLabel(static_cast<std::int32_t>(shapeIndex_ - 1)), corners_);
        return;
    }
    // Converted before the append, so a label that cannot be mapped adds no polygon.
    std::variant<std::string, char32_t> label = labelFromUtf8(*label_);
    if (const char32_t* unmappable = std::get_if<char32_t>(&label))
        failShape(unmappableLabelText(*label_, *unmappable));
    appendCapturedPolygon(tree_, std::get<std::string>(label), corners_);
}

// The count runs one ahead: during the first shape it is 1 and the name ends in 0.
std::string ShapeReading::shapeName() const { return std::string(shapeWord_) + " " + std::to_string(shapeIndex_ - 1); }

void ShapeReading::failShape(const std::string& what) const { fail(shapeName() + ": " + what); }

} // namespace quorvel
