#pragma once

#include "core/exchange/TracedPolygons.h"

#include <string>

namespace quorvel {

class PolygonTree;

// The polygons of a tree that has the shape the capture makes, for writing
// into another format:
// - one top-level node, "Polygons";
// - under it the polygons, each with any label;
// - under each polygon at most kMaxCorners points, labelled "Point i" with i
//   the point's place from 0;
// - under each point exactly "X=n" then "Y=n" and nothing under them, n in
//   decimal as the capture writes it (no blank, "+", leading zero or "-0")
//   and from kLeastCoordinate to kMostCoordinate.
// A point so written reads by the integer rule of every reader of the tree
// (readPoint) to the same corner, so these are the polygons the redraw draws.
//
// The editor keeps any tree, and a file can hold one the capture cannot have
// made; this fails for it with
// "<file>, line L: node "label" (path) does not fit: <what the place holds>",
// naming the first node in the file's order that breaks the shape, its line in
// the polygon file (a node a line) and the labels from the top-level node down
// to it. An empty tree fails with "<file> holds no node: ...". file names the
// tree's source in the messages.
TracedPolygons readTracedPolygons(const PolygonTree& tree, const std::string& file);

} // namespace quorvel
