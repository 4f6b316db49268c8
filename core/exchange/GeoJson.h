#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class OutputPieces;
class PolygonTree;
class TracedPolygons;

// GeoJSON (RFC 7946) as a carrier of polygons in picture pixels: a
// FeatureCollection with a Feature per polygon, its geometry a Polygon whose
// one ring runs through the corners in order (x to the right, y down) and ends
// with the first corner again, as the format closes its rings; its label in
// "properties" as "label". A polygon of no corners has no ring.

// Replaces the tree by the captured polygons of a GeoJSON text, one a feature
// in the file's order, the label its "label" property (the capture's
// "Polygon n" without one). Other members and properties are not read. Fails
// with readJson's messages (core/exchange/JsonInput.h), naming the feature:
// for one whose geometry is not a Polygon or has holes, a ring that does not
// end with its first corner, a position that is not two numbers or lies
// outside the editor's coordinates, more than kMaxCorners corners, or a label that
// is not a string or holds a character Windows-1252 has not.
void readGeoJson(std::string_view text, const std::string& file, PolygonTree& tree);

void writeGeoJson(const TracedPolygons& polygons, OutputPieces& out);

} // namespace quorvel
