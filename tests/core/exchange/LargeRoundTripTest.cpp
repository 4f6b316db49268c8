// A large polygon file, as the editor saves it, comes back byte for byte
// through LabelMe and through GeoJSON.
#include "ExchangeFiles.h"
#include "core/exchange/Conversion.h"
#include "core/file/PolygonFile.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvel {
namespace {

// 100,000 polygons of ten corners, the size of file the converter is made
// for; every 50th polygon has from 0 to 101 corners instead, and every 7th a
// label of all the bytes a polygon file's label can hold, in turn.
void fillLargeTree(PolygonTree& tree)
{
    createRoot(tree);
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((state >> 8) % range);
    };
    for (std::int32_t p = 0; p < 100000; ++p) {
        std::string label = polygonLabel(p);
        if (p % 7 == 0) {
            label = "x";
            for (int i = 0; i < 6; ++i) {
                const int byte = 1 + (p / 7 * 6 + i) % 255;
                if (byte != '\r' && byte != '\n')
                    label += static_cast<char>(byte);
            }
        }
        TreeNode* polygon = tree.appendChild(tree.rootNode(), label);
        const std::int32_t corners = p % 50 == 0 ? p / 50 % 102 : 10;
        for (std::int32_t i = 0; i < corners; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            const bool far = p % 1000 == 0;
            tree.appendChild(point, xLabel(far ? 2147483647 - i : next(8000)));
            tree.appendChild(point, yLabel(far ? -999999999 + i : next(6000) - 100));
        }
    }
}

using LargeRoundTrip = ExchangeFolderTest;

TEST_F(LargeRoundTrip, ThroughLabelMeAndGeoJsonIsByteForByte)
{
    {
        PolygonTree tree;
        fillLargeTree(tree);
        SavePolygonFile(path("large.plg"), tree);
    }
    const std::string saved = readFile(path("large.plg"));
    for (const auto& [name, format] :
         {std::pair{"large.json", ExchangeFormat::LabelMe}, std::pair{"large.geojson", ExchangeFormat::GeoJson}}) {
        convertPolygons({path("large.plg"), ExchangeFormat::Plg, path(name), format, {}});
        convertPolygons({path(name), format, path("back.plg"), ExchangeFormat::Plg, {}});
        EXPECT_TRUE(readFile(path("back.plg")) == saved) << "through " << name;
    }
}

} // namespace
} // namespace quorvel
