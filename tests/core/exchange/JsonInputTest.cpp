// What the JSON readers take from any JSON text: numbers, a coordinate being
// the pixel that the double nearest the number lies in, rounded down, and a
// number the readers do not use only checked as JSON, whatever digits and
// exponent it has; nesting as deep as their limit; and members the readers do
// not read, which may repeat.
#include "core/exchange/GeoJson.h"
#include "core/exchange/LabelMe.h"
#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

struct NumberRow {
    const char* name;
    std::string number; // as written in the file
    std::int32_t pixel; // the coordinate it gives
};

std::ostream& operator<<(std::ostream& out, const NumberRow& row) { return out << row.name; }

// "X=n" of the first point of the first polygon.
std::string firstX(const PolygonTree& tree)
{
    return std::string(tree.rootNode()->child(0)->child(0)->child(0)->label());
}

class CoordinateNumber : public testing::TestWithParam<NumberRow> {};

// The number both as a coordinate and in members the reader skips: one of the
// file's own and one inside a shape's "flags".
TEST_P(CoordinateNumber, IsThePixelItLiesIn)
{
    const NumberRow& row = GetParam();
    const std::string& n = row.number;
    PolygonTree tree;
    readLabelMe(R"({"imageHeight": )" + n + R"(, "shapes": [{"flags": {"f": [)" + n + R"(]}, "points": [[)" + n
                    + ", 7]]}]}",
                "in.json", tree);
    EXPECT_EQ(firstX(tree), "X=" + std::to_string(row.pixel));
}

INSTANTIATE_TEST_SUITE_P(Numbers, CoordinateNumber,
                         testing::Values(NumberRow{"Whole", "12", 12}, NumberRow{"Fraction", "2.75", 2},
                                         NumberRow{"NegativeFraction", "-0.5", -1},
                                         NumberRow{"Exponent", "1.5E3", 1500}, NumberRow{"MinusZero", "-0", 0},
                                         NumberRow{"Least", "-999999999", -999999999},
                                         NumberRow{"MostWithAFraction", "2147483647.5", 2147483647},
                                         NumberRow{"LongFraction", "3." + std::string(400, '0') + "1", 3},
                                         // Below the least double: the nearest is zero (of its sign).
                                         NumberRow{"Underflow", "-1e-400", 0},
                                         // Ten digits of fraction and an exponent that together
                                         // overflowed RapidJSON's own conversion, which then read far
                                         // outside its table of powers of ten.
                                         NumberRow{"ExponentOverflowingTheFraction", "0.0000000001e-2147483639", 0}));

TEST(GeoJsonNumbers, AreTakenAsLabelMeNumbers)
{
    const std::string n = "0.0000000001e-2147483639";
    PolygonTree tree;
    readGeoJson(R"({"type": "FeatureCollection", "bbox": [)" + n
                    + R"(], "features": [{"type": "Feature", "properties": {"area": )" + n
                    + R"(}, "geometry": {"type": "Polygon", "coordinates": [[[)" + n + R"(, 1], [0, 1], [0, 1]]]}}]})",
                "in.geojson", tree);
    EXPECT_EQ(firstX(tree), "X=0");
}

// 2^31 zeros after the decimal point once overflowed RapidJSON's count of
// fraction digits the same way. The file is 2 GiB, so this runs only when
// QUORVEL_LARGE_JSON_TESTS is set.
TEST(LargeJsonNumbers, TwoToThe31ZerosAfterThePoint)
{
    if (std::getenv("QUORVEL_LARGE_JSON_TESTS") == nullptr)
        GTEST_SKIP() << "set QUORVEL_LARGE_JSON_TESTS to read a 2 GiB number";
    std::string text = R"({"x": 0.)";
    text.append(std::size_t{1} << 31, '0');
    text += R"(1, "shapes": [{"points": [[4, 5]]}]})";
    PolygonTree tree;
    readLabelMe(text, "in.json", tree);
    EXPECT_EQ(firstX(tree), "X=4");
}

TEST(JsonNesting, ReadsAsDeepAsTheLimit)
{
    constexpr std::size_t kMostDepth = std::size_t{1} << 20; // the file's object and the arrays in "x"
    const std::string nested = std::string(kMostDepth - 1, '[') + std::string(kMostDepth - 1, ']');
    PolygonTree tree;
    readLabelMe(R"({"x": )" + nested + R"(, "shapes": [{"points": [[4, 5]]}]})", "in.json", tree);
    EXPECT_EQ(firstX(tree), "X=4");
}

TEST(JsonMembersNotRead, MayRepeat)
{
    PolygonTree labelMe;
    readLabelMe(R"({"version": "5", "version": "4", "shapes": [{"group_id": 1, "group_id": null, "flags": {"a": 1, )"
                R"("a": 2}, "points": [[4, 5]]}]})",
                "in.json", labelMe);
    EXPECT_EQ(firstX(labelMe), "X=4");
    PolygonTree geoJson;
    readGeoJson(
        R"({"type": "FeatureCollection", "bbox": [], "bbox": [], "features": [{"id": 1, "id": 2, )"
        R"("properties": {"n": 1, "n": 2}, "geometry": {"type": "Polygon", "coordinates": [[[4, 5], [4, 5]]]}}]})",
        "in.geojson", geoJson);
    EXPECT_EQ(firstX(geoJson), "X=4");
}

} // namespace
} // namespace quorvel
