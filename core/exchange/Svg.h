#pragma once

namespace quorvel {

class OutputPieces;
class TracedPolygons;
struct TracedPicture;

// An SVG drawing of the polygons for vector drawing programs and browsers:
// a <polygon> each, its label as its <title> (the tooltip a browser shows),
// in picture pixels, the picture's size as the view box. With a picture that
// has its pixels, the picture lies under the polygons, embedded as PNG.
// Without a picture the view box runs from (0, 0) to just past the largest
// coordinates.
void writeSvg(const TracedPolygons& polygons, const TracedPicture* picture, OutputPieces& out);

} // namespace quorvel
