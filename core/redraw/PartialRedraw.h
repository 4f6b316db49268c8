#pragma once

#include "core/raster/ImageControl.h"
#include "core/redraw/PolygonBatch.h"
#include "core/redraw/StoredPolygons.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <optional>

namespace quorvel {

// The redraw after a change to the tree, made only where the change shows.
// It keeps the polygons the last redraw drew; after a change it compares them
// with the polygons now stored, restores only the rows the differing ones
// reach, before and after (their markers' rows, which bound their outlines
// too), and draws there again, clipped to those rows and in their order, every
// polygon that reaches into them. Each pixel of those rows then sees what the
// whole redraw would give it, and the pixels outside them no change at all.
// A change that touches many polygons (a tree read anew, a polygon that can no
// longer be read and hides those after it) is left to the whole redraw, and so
// is a raster anything else has drawn on since.
class PartialRedraw {
public:
    // Over this many polygons changed, before or after, the whole redraw does
    // the job for about the same cost.
    static constexpr std::size_t kMostChanged = 256;

    // The whole redraw (redrawStoredPolygons) over image's restored picture,
    // remembered for the next redrawChanged.
    std::optional<Failure> redrawAll(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image);

    // After a change to the tree since the last redraw on image: true once
    // image shows what a restore and redrawAll would give it (pixels, pen and
    // brush, pen position). False, with nothing done, when only the whole
    // redraw can tell: image has another raster, one that was drawn on or
    // cannot be restored, or the change is too wide. pictureCurrent says that
    // the raster was painted from the picture shown now.
    bool redrawChanged(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image, bool pictureCurrent);

private:
    void remember(const PolygonBatch& batch, Raster& raster);

    PolygonBatch drawn_;             // what the last redraw drew, never drawn itself
    const Raster* raster_ = nullptr; // where it drew
};

} // namespace quorvel
