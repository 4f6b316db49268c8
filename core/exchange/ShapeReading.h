#pragma once

#include "core/exchange/JsonInput.h"
#include "store/format/Point.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class PolygonTree;

// What the JSON formats' readers share: a list of shapes, each a label and
// corners written as arrays [x, y], becoming the captured polygons of a tree
// one after another. Messages name a shape by its word in the format and its
// place in the list from 0 ("shape 3", "feature 3").
class ShapeReading : public JsonEvents {
protected:
    // Starts tree as the captured tree (startCapturedTree). The words name a
    // shape and a corner in messages, as the format names them.
    ShapeReading(PolygonTree& tree, std::string_view shapeWord, std::string_view cornerWord);

    // A shape starts; its corners and label are gathered until finishShape.
    void startShape();
    // The shape's corners start, any read before forgotten; at most
    // maxCorners may follow.
    void startCorners(std::size_t maxCorners);
    void startCorner() { cornerNumbers_ = 0; }
    void cornerNumber(double value);
    void endCorner();
    // The label, as the format's UTF-8 string; null or absent leaves the
    // capture's own "Polygon n", n the shape's place.
    void setLabel(std::string_view utf8) { label_ = utf8; }
    std::vector<TPoint>& corners() noexcept { return corners_; }
    // Appends the shape to the tree as a captured polygon.
    void finishShape();

    // Fails with "<shape word> <n>: <what>" for the current shape.
    [[noreturn]] void failShape(const std::string& what) const;
    [[noreturn]] static void fail(const std::string& what) { throw JsonContentError(what); }
    std::string shapeName() const;

private:
    PolygonTree& tree_;
    std::string_view shapeWord_;
    std::string_view cornerWord_;
    std::size_t shapeIndex_ = 0; // shapes started so far; the current one is shapeIndex_ - 1
    std::optional<std::string> label_;
    std::vector<TPoint> corners_;
    std::size_t maxCorners_ = 0;
    double cornerValues_[2] = {};
    std::size_t cornerNumbers_ = 0;
};

} // namespace quorvel
