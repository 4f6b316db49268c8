// The redraw: every stored polygon drawn again over a clean copy of the picture.
#include "core/Editor.h"

#include "core/PolygonBatch.h"
#include "core/SideBySide.h"
#include "store/Failure.h"
#include "store/PolygonTree.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// The same reading without the failure, into points, which has room for
// them all: false where readPolygon would fail.
bool tryReadPolygon(const TreeNode& polygon, std::span<TPoint> points) noexcept
{
    const int count = polygon.childCount();
    if (count > EditorState::kSlots)
        return false;
    for (int i = 0; i < count; ++i) {
        // The points as the tree keeps them, side by side with the polygon's
        // children: the point nodes themselves are not visited.
        const std::optional<TPoint> point = polygon.childPoint(i);
        if (!point)
            return false;
        points[static_cast<std::size_t>(i)] = *point;
    }
    return true;
}

// Room in batch for the points of every polygon, in their order.
void makeRoomForPoints(const TreeNode& polygons, PolygonBatch& batch)
{
    std::vector<std::size_t> ends(static_cast<std::size_t>(polygons.childCount()));
    std::size_t total = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (i + 16 < ends.size())
            __builtin_prefetch(polygons.child(static_cast<int>(i + 16)));
        total += static_cast<std::size_t>(polygons.child(static_cast<int>(i))->childCount());
        ends[i] = total;
    }
    batch.makeRoom(std::move(ends));
}

// Every polygon read into the room made for it in batch, up to the first that
// cannot be read, whose index comes back (the polygon count when there is
// none). A large tree is read in two parts side by side.
std::size_t readPolygons(const TreeNode& polygons, PolygonBatch& batch)
{
    const std::size_t count = static_cast<std::size_t>(polygons.childCount());
    std::size_t firstFaulty[2] = {count, count};
    inTwoParts(count, count / 2, count >= PolygonBatch::kWorthTwoThreads,
               [&](std::size_t begin, std::size_t end, int part) {
                   for (std::size_t i = begin; i < end; ++i) {
                       // Polygons' nodes and lists of points lie all over
                       // memory: each is asked for a few polygons ahead.
                       if (i + 8 < end)
                           __builtin_prefetch(polygons.child(static_cast<int>(i + 8)));
                       if (i + 4 < end)
                           polygons.child(static_cast<int>(i + 4))->prefetchChildren();
                       if (!tryReadPolygon(*polygons.child(static_cast<int>(i)), batch.pointsToSet(i))) {
                           firstFaulty[part] = i;
                           return;
                       }
                   }
               });
    const std::size_t faulty = std::min(firstFaulty[0], firstFaulty[1]);
    batch.keepFirst(faulty);
    return faulty;
}

// Restores the picture and makes room in batch for the points of the
// polygons under root, when there is one. For a large tree the room is made
// on a second thread meanwhile: the two share nothing, and take about as
// long. A failure of either comes when both are done, the restore's first,
// as if the one had run after the other.
void restoreAndMakeRoom(Editor& editor, const TreeNode* root, PolygonBatch& batch)
{
    if (root == nullptr || static_cast<std::size_t>(root->childCount()) < PolygonBatch::kWorthTwoThreads) {
        editor.pictureRestore();
        if (root != nullptr)
            makeRoomForPoints(*root, batch);
        return;
    }
    std::exception_ptr restoreFailure;
    std::exception_ptr roomFailure;
    runSideBySide(
        [&]() noexcept {
            try {
                editor.pictureRestore();
            } catch (...) {
                restoreFailure = std::current_exception();
            }
        },
        [&]() noexcept {
            try {
                makeRoomForPoints(*root, batch);
            } catch (...) {
                roomFailure = std::current_exception();
            }
        });
    if (restoreFailure)
        std::rethrow_exception(restoreFailure);
    if (roomFailure)
        std::rethrow_exception(roomFailure);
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
    PolygonBatch batch;
    restoreAndMakeRoom(*this, tree_.rootNode(), batch);
    const TreeNode* polygons = tree_.firstTopLevel();
    // Every polygon is read first, each without a fault up to the first that
    // has one; those before it are drawn, and that one is then read again to
    // fail as it always did: a failure ends the redraw with the polygons
    // before it drawn.
    const std::size_t faulty = readPolygons(*polygons, batch);
    if (Raster* raster = Image1.raster())
        batch.draw(*raster);
    leaveCanvasAsDrawn(Image1.Canvas(), batch);
    if (faulty < static_cast<std::size_t>(polygons->childCount())) {
        PointBuffer buffer{};
        readPolygon(*polygons->child(static_cast<int>(faulty)), buffer);
    }
}

} // namespace quorvel
