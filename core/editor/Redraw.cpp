// The redraw: every stored polygon drawn again over a clean copy of the picture.
#include "core/editor/Editor.h"

#include "core/raster/PolygonBatch.h"
#include "store/tree/PolygonTree.h"

namespace quorvel {

namespace {

// The canvas's pen and brush as drawing the polygons one by one on it would
// leave them. The batch draws on canvases of its own, band by band; what
// drawing every polygon in turn leaves is what drawing the last one with
// points and then the last one leaves, so those two are drawn here once more,
// onto no rows at all.
void leavePenAndBrushAsDrawn(TCanvas& canvas, const PolygonBatch& batch)
{
    if (batch.empty())
        return;
    canvas.setRowClip(0, 0);
    std::size_t lastWithPoints = batch.size() - 1;
    while (lastWithPoints > 0 && batch.polygon(lastWithPoints).empty())
        --lastWithPoints;
    drawStoredPolygon(canvas, batch.polygon(lastWithPoints));
    drawStoredPolygon(canvas, batch.polygon(batch.size() - 1));
    canvas.clearRowClip();
}

} // namespace

void Editor::btnRefreshClick()
{
    pictureRestore();
    // Every polygon is read first, up to the first that cannot be read; those
    // before it are drawn, and then its failure ends the redraw.
    const StoredPolygons::Reading reading = storedPolygons_.read(*tree_.firstTopLevel());
    if (Raster* raster = Image1.raster())
        reading.batch.draw(*raster);
    leavePenAndBrushAsDrawn(Image1.Canvas(), reading.batch);
    if (reading.failure)
        throw *reading.failure;
}

} // namespace quorvel
