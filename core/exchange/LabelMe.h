#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class OutputPieces;
class PolygonTree;
class TracedPolygons;
struct TracedPicture;

// LabelMe's annotation file (JSON): an object whose "shapes" list holds one
// object per shape with its "label", its "points" as [x, y] arrays and its
// "shape_type".

// Replaces the tree by the captured polygons of a LabelMe file's text, one a
// shape in the file's order: the label its "label" (UTF-8, as Windows-1252),
// its corners its "points", each the pixel it lies in. Every shape must be a
// polygon ("shape_type" "polygon", null or absent). Other members are not
// read. Fails with readJson's messages (core/exchange/JsonInput.h), naming the
// shape: for a shape of another type, a point that is not two numbers or lies
// outside the editor's coordinates, more than kMaxCorners points, a label that is not
// a string or holds a character Windows-1252 has not, or no "shapes".
void readLabelMe(std::string_view text, const std::string& file, PolygonTree& tree);

// Writes polygons as a LabelMe file: a polygon shape each, with "imagePath",
// "imageHeight" and "imageWidth" of the picture (null without one) and
// "imageData" null, so that LabelMe opens the picture from its file.
void writeLabelMe(const TracedPolygons& polygons, const TracedPicture* picture, OutputPieces& out);

} // namespace quorvel
