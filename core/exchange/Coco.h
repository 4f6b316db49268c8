#pragma once

#include "store/format/Point.h"

#include <span>

namespace quorvel {

class OutputPieces;
class TracedPolygons;
struct TracedPicture;

// A COCO annotation file (object detection and segmentation) for one picture:
// the picture as its one image, one category "polygon", and an annotation per
// polygon with its corners as "segmentation" ([x0, y0, x1, y1, ...]), its
// bounding "bbox" ([x, y, width, height]) and its "area" by the shoelace
// formula. COCO has no label of its own for an annotation; the polygon's label
// goes into the annotation's "attributes" as "label".
void writeCoco(const TracedPolygons& polygons, const TracedPicture& picture, OutputPieces& out);

// The area a polygon's corners enclose, by the shoelace formula: half the
// absolute sum of the cross products of each corner and the next (the last
// with the first). Lines and single points enclose none.
double shoelaceArea(std::span<const TPoint> corners) noexcept;

} // namespace quorvel
