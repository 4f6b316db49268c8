// The trees the readers build are the trees the editor holds after capturing
// the same polygons, and the polygons read out of a tree are those the redraw
// draws.
#include "ExchangeFiles.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/redraw/StoredPolygons.h"
#include "core/exchange/Conversion.h"
#include "core/exchange/TreeFit.h"
#include "core/raster/Raster.h"
#include "core/redraw/StoredPolygons.h"
#include "store/format/PolygonLimits.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"
#include "tests/core/editor/FakeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using Corners = std::vector<TPoint>;

// Polygons of 0, 1, 2 and more corners, and the most the capture takes.
std::vector<Corners> somePolygons()
{
    std::vector<Corners> polygons = {{{1, 2}, {10, 2}, {5, 9}}, {}, {{4, 7}}, {{0, 0}, {39, 29}}};
    Corners full;
    for (std::int32_t i = 0; i < kMaxCorners; ++i)
        full.push_back({i % 40, i / 40});
    polygons.push_back(full);
    return polygons;
}

// The polygon file the editor saves after its start, the tree window's root,
// and the capture of polygons: new polygon, a press per corner, double-click,
// store.
std::string capturedByTheEditor(const std::vector<Corners>& polygons)
{
    FakeView view;
    PolygonTree tree;
    Editor editor(view, tree, registryPictureFiles());
    editor.FormCreate();
    createRoot(tree);
    editor.Image1.assignBitmap(Raster(40, 30));
    for (const Corners& corners : polygons) {
        editor.btnNewPolClick();
        for (const TPoint corner : corners)
            editor.Image1MouseDown(corner.X, corner.Y);
        editor.Image1DblClick();
        editor.btnToTreeClick();
    }
    return formatPolygonText(tree);
}

// Labels count from 0 because the trees are compared as text, labels included, with those the
// editor numbered itself. An empty polygon gives "points": [].
std::string asLabelMe(const std::vector<Corners>& polygons)
{
    std::string text = "{\"shapes\": [";
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::string("{\"label\": \"Polygon ") + std::to_string(i) + "\", \"points\": [";
        for (std::size_t j = 0; j < polygons[i].size(); ++j)
            text += (j > 0 ? ", [" : "[") + std::to_string(polygons[i][j].X) + ", " + std::to_string(polygons[i][j].Y)
                + "]";
        text += "]}";
    }
    return text + "]}";
}

std::string asGeoJson(const std::vector<Corners>& polygons)
{
    std::string text = "{\"type\": \"FeatureCollection\", \"features\": [";
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::string("{\"type\": \"Feature\", \"properties\": {\"label\": \"Polygon ")
            + std::to_string(i) + "\"}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": [";
        // A polygon without corners is written as "coordinates": [], with no ring at all; front()
        // on an empty vector would be undefined.
        if (!polygons[i].empty()) {
            Corners ring = polygons[i];
            // GeoJSON rings end on their first position, so the copy gets one more: the single
            // corner (4, 7) is written as [[4, 7], [4, 7]]. The reader has to drop the repeat, or
            // the tree would hold a point the editor never stored.
            ring.push_back(ring.front());
            text += "[";
            for (std::size_t j = 0; j < ring.size(); ++j)
                text += (j > 0 ? ", [" : "[") + std::to_string(ring[j].X) + ", " + std::to_string(ring[j].Y) + "]";
            text += "]";
        }
        text += "]}}";
    }
    return text + "]}";
}

using CaptureEquivalence = ExchangeFolderTest;

TEST_F(CaptureEquivalence, ReadersBuildTheEditorsTree)
{
    const std::vector<Corners> polygons = somePolygons();
    const std::string editors = capturedByTheEditor(polygons);
    writeFile(path("in.json"), asLabelMe(polygons));
    writeFile(path("in.geojson"), asGeoJson(polygons));
    for (const auto& [file, format] :
         {std::pair{"in.json", ExchangeFormat::LabelMe}, std::pair{"in.geojson", ExchangeFormat::GeoJson}}) {
        // A new tree for each format, so that the second comparison owes nothing to the first.
        PolygonTree tree;
        readPolygons(path(file), format, tree);
        EXPECT_EQ(formatPolygonText(tree), editors) << file;
    }
}

TEST_F(CaptureEquivalence, PolygonsReadOutOfATreeAreThoseTheRedrawDraws)
{
    PolygonTree tree;
    readPolygons(exchangeData("mixed.plg").string(), ExchangeFormat::Plg, tree);
    const TracedPolygons polygons = readTracedPolygons(tree, "mixed.plg");
    StoredPolygons stored(tree);
    const StoredPolygons::Reading reading = stored.read(*tree.rootNode());
    // The streamed message is evaluated only when the assertion fails, so failure is dereferenced
    // only when there is one.
    ASSERT_FALSE(reading.failure) << reading.failure->what();
    // Has to stop the test on a mismatch, as the loop indexes both sides by the same i.
    ASSERT_EQ(reading.batch.size(), polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::span<const TPoint> drawn = reading.batch.polygon(i);
        // std::span has no equality operator, so both sides are copied into vectors, which compare
        // by length and by point.
        EXPECT_EQ(Corners(drawn.begin(), drawn.end()), Corners(polygons.points(i).begin(), polygons.points(i).end()))
            << "polygon " << i;
    }
}

} // namespace
} // namespace quorvel
