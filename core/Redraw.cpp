// The redraw: every stored polygon drawn again over a clean copy of the picture.
#include "core/Editor.h"

#include "store/Failure.h"
#include "store/PolygonTree.h"

#include <array>
#include <span>
#include <string>

namespace quorvel {

namespace {

// The points of one polygon, each read before anything of it is drawn. A
// polygon with more points than the buffer holds (a file or an edit can make
// one) is refused by name, like the other faults the redraw meets.
std::span<const TPoint> readPolygon(const TreeNode& polygon, std::array<TPoint, EditorState::kSlots>& buffer)
{
    const int count = polygon.childCount();
    if (count > EditorState::kSlots)
        throw Failure("Polygon \"" + std::string(polygon.label()) + "\" has more than "
                      + std::to_string(EditorState::kSlots) + " points");
    for (int i = 0; i < count; ++i)
        buffer[static_cast<std::size_t>(i)] = readPoint(*polygon.child(i));
    return {buffer.data(), static_cast<std::size_t>(count)};
}

} // namespace

void Editor::btnRefreshClick()
{
    pictureRestore();
    const TreeNode* polygons = tree_.firstTopLevel();
    TCanvas& canvas = Image1.Canvas();
    std::array<TPoint, EditorState::kSlots> buffer{};
    // A failure ends the redraw; the polygons before it stay drawn.
    for (int i = 0; i < polygons->childCount(); ++i) {
        const std::span<const TPoint> points = readPolygon(*polygons->child(i), buffer);
        // The outline first, so that the markers lie whole and red on top of it.
        canvas.Pen.Mode = TPenMode::pmNot;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Polygon(points);
        for (const TPoint& point : points)
            drawPointMarker(canvas, point);
    }
}

} // namespace quorvel
