// The redraw: every stored polygon drawn again over a clean copy of the picture.
#include "core/Editor.h"

#include "core/PolygonBatch.h"
#include "store/Failure.h"
#include "store/PolygonTree.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace quorvel {

namespace {

using PointBuffer = std::array<TPoint, EditorState::kSlots>;

// The points of one polygon, each read before anything of it is drawn. A
// polygon with more points than the buffer holds (a file or an edit can make
// one) is refused by name, like the other faults the redraw meets.
std::span<const TPoint> readPolygon(const TreeNode& polygon, PointBuffer& buffer)
{
    const int count = polygon.childCount();
    if (count > EditorState::kSlots)
        throw Failure("Polygon \"" + std::string(polygon.label()) + "\" has more than "
                      + std::to_string(EditorState::kSlots) + " points");
    for (int i = 0; i < count; ++i)
        buffer[static_cast<std::size_t>(i)] = readPoint(*polygon.child(i));
    return {buffer.data(), static_cast<std::size_t>(count)};
}

// The same reading without the failure: nothing where readPolygon would fail.
std::optional<std::span<const TPoint>> tryReadPolygon(const TreeNode& polygon, PointBuffer& buffer) noexcept
{
    const int count = polygon.childCount();
    if (count > EditorState::kSlots)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const std::optional<TPoint> point = tryReadPoint(*polygon.child(i));
        if (!point)
            return std::nullopt;
        buffer[static_cast<std::size_t>(i)] = *point;
    }
    return std::span<const TPoint>{buffer.data(), static_cast<std::size_t>(count)};
}

// The canvas's pen and brush as drawing the polygons one by one leaves them:
// the outline's mode and clear brush, and the marker's brush after a point.
void leaveCanvasAsDrawn(TCanvas& canvas, const PolygonBatch& batch)
{
    if (batch.empty())
        return;
    canvas.Pen.Mode = TPenMode::pmNot;
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (!batch.polygon(i).empty())
            canvas.Brush.Color = kPointMarkerColor;
    if (!batch.polygon(batch.size() - 1).empty())
        canvas.Brush.Style = TBrushStyle::bsSolid;
}

} // namespace

void Editor::btnRefreshClick()
{
    pictureRestore();
    const TreeNode* polygons = tree_.firstTopLevel();
    // Every polygon is read first, each without a fault up to the first that
    // has one; those before it are drawn, and that one is then read again to
    // fail as it always did: a failure ends the redraw with the polygons
    // before it drawn.
    PolygonBatch batch;
    std::size_t pointCount = 0;
    for (int i = 0; i < polygons->childCount(); ++i)
        pointCount += static_cast<std::size_t>(polygons->child(i)->childCount());
    batch.reserve(static_cast<std::size_t>(polygons->childCount()), pointCount);
    PointBuffer buffer{};
    int faulty = polygons->childCount();
    for (int i = 0; i < polygons->childCount(); ++i) {
        const std::optional<std::span<const TPoint>> points = tryReadPolygon(*polygons->child(i), buffer);
        if (!points) {
            faulty = i;
            break;
        }
        batch.add(*points);
    }
    if (Raster* raster = Image1.raster())
        batch.draw(*raster);
    leaveCanvasAsDrawn(Image1.Canvas(), batch);
    if (faulty < polygons->childCount())
        readPolygon(*polygons->child(faulty), buffer);
}

} // namespace quorvel
