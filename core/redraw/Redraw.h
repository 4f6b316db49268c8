#pragma once

// The redraw: every stored polygon drawn again over the picture, in stages.
//  1. Read the polygons (StoredPolygons): kept between redraws, read again
//     only where the tree's change notices say, up to the first that cannot
//     be read.
//  2. Sort them into bands of rows (PolygonBatch), each band with its own
//     copy of its polygons' points.
//  3. Draw the bands, on two threads for a large batch (SideBySide.h), the
//     cache warmed before each band (CacheWarming.h); each polygon as
//     drawStoredPolygon draws it.
//  4. Leave the canvas's pen and brush as drawing the polygons one by one
//     would (leaveAsDrawn).
//  5. Report the failure of the polygon that could not be read.
// Whatever the stages do, the pixels, the canvas's state and the failure are
// those of the plain loop: for each polygon, its outline, then its markers
// (tests/core/editor/RedrawReferenceTest.cpp holds that loop).
// After a change to the tree, PartialRedraw.h restores and draws again only
// the rows the changed polygons reach, to the same pixels and canvas state.

#include "core/raster/ImageControl.h"
#include "core/redraw/StoredPolygons.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <optional>

namespace quorvel {

// Draws onto image's raster, over whatever it shows, every polygon under
// polygons (the tree's first top-level node) before the first that cannot be
// read, and returns that one's failure. The picture is not restored here.
std::optional<Failure> redrawStoredPolygons(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image);

} // namespace quorvel
