#include "core/redraw/Redraw.h"

#include <utility>

namespace quorvel {

std::optional<Failure> redrawStoredPolygons(StoredPolygons& stored, const TreeNode& polygons, ImageControl& image)
{
    StoredPolygons::Reading reading = stored.read(polygons);
    if (Raster* raster = image.raster())
        reading.batch.draw(*raster);
    reading.batch.leaveAsDrawn(image.Canvas());
    return std::move(reading.failure);
}

} // namespace quorvel
