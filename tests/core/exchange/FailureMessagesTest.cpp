// What the converter says when it cannot convert: a polygon file whose tree the
// capture cannot have made, bad JSON, JSON that is not the format, a label a
// polygon file cannot keep. Each failure leaves no output, and an old output as
// it was.
#include "ExchangeFiles.h"
#include "core/exchange/Conversion.h"
#include "store/tree/PolygonTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

// One conversion that must fail, with its whole message. A row gives the input as bytes, not as a
// file of the test data, so the line and column in its message can be counted from the row itself.
struct FailureRow {
    const char* name;
    std::string input;     // the input file's bytes
    // The name must have an extension that formatOfFile knows, since the test dereferences its
    // result unchecked. The rows use in.plg, in.json and in.geojson.
    const char* inputName; // its name, whose extension gives its format
    ExchangeFormat to;     // the output's format
    // The folder differs from run to run, so a row cannot spell out the path. The rest is compared
    // character for character, line and column numbers included.
    std::string message;   // "$IN" stands for the input's path
};

// GoogleTest finds this operator through the row's namespace and prints a parameter with it. The
// instantiations below give no name generator, so their tests are numbered, and this name is what
// tells which row failed. It also keeps long inputs, such as the 200,000 brackets of DeepUnclosed,
// out of the log.
std::ostream& operator<<(std::ostream& out, const FailureRow& row) { return out << row.name; }

class ConversionFailure : public ExchangeFolderTest, public testing::WithParamInterface<FailureRow> {};

// Input and old output are both on disk before the conversion runs. Afterwards three things must
// hold: the message is the row's, the old output has its old bytes, and the folder has no further
// entry.
TEST_P(ConversionFailure, SaysWhyAndWritesNothing)
{
    const FailureRow& row = GetParam();
    const std::string input = path(row.inputName);
    writeFile(input, row.input);
    // The name has no extension because the output's format comes from row.to alone. The old
    // content makes a truncated or replaced output visible, which a missing file could not.
    writeFile(path("old-output"), "old");
    const std::string message = failureOf([&] {
        // The last member is the picture to lay under an SVG; no row converts to SVG, so there is
        // none.
        convertPolygons({input, *formatOfFile(row.inputName), path("old-output"), row.to, std::nullopt});
    });
    std::string expected = row.message;
    // The check is needed because InvalidLevel's message holds no path, and replace at npos would
    // throw std::out_of_range. Replacing once is enough, as no row has the mark twice; 3 is the
    // length of "$IN".
    if (const std::size_t in = expected.find("$IN"); in != std::string::npos)
        expected.replace(in, 3, input);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(readFile(path("old-output")), "old");
    // The exact set of names also catches a temporary file left beside the output, which the two
    // checks above would miss.
    EXPECT_EQ(entries(), (std::set<std::string>{row.inputName, "old-output"}));
}

// A polygon file's lines, each given as its TABs and label; CR LF added.
std::string plg(std::initializer_list<const char*> lines)
{
    // For example, "Polygons" and "\tA" give "Polygons\r\n\tA\r\n". The lines are C strings, so a
    // NUL within one would cut it short there.
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// "Polygons", then one polygon "A" with the lines given under it.
std::string polygonA(std::initializer_list<const char*> lines)
{
    std::string text = plg({"Polygons", "\tA"});
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

std::string points(int count)
{
    std::string text = plg({"Polygons", "\tA"});
    for (int i = 0; i < count; ++i)
        text += "\t\tPoint " + std::to_string(i) + "\r\n\t\t\tX=1\r\n\t\t\tY=2\r\n";
    return text;
}

// The polygon file rows fail on their input, so they merely need some other format to convert to.
// The JSON rows convert to a polygon file, whose limits on labels some of them test.
constexpr ExchangeFormat kLabelMe = ExchangeFormat::LabelMe;
constexpr ExchangeFormat kPlg = ExchangeFormat::Plg;

INSTANTIATE_TEST_SUITE_P(
    MisfitTrees, ConversionFailure,
    testing::Values(
        FailureRow{"Empty", "", "in.plg", kLabelMe,
                   "$IN holds no node: a polygon file holds the top-level node \"Polygons\""},
        FailureRow{"OtherRoot", plg({"Polygonz"}), "in.plg", kLabelMe,
                   "$IN, line 1: node \"Polygonz\" (Polygonz) does not fit: the top-level node is \"Polygons\""},
        FailureRow{"SecondTopLevel", plg({"Polygons", "\tA", "Second"}), "in.plg", kLabelMe,
                   "$IN, line 3: node \"Second\" (Second) does not fit: a polygon file holds one top-level node, "
                   "\"Polygons\""},
        FailureRow{"PointOutOfPlace", polygonA({"\t\tPoint 1", "\t\t\tX=1", "\t\t\tY=2"}), "in.plg", kLabelMe,
                   "$IN, line 3: node \"Point 1\" (Polygons/A/Point 1) does not fit: the polygon's point 0 is "
                   "\"Point 0\""},
        FailureRow{"PointWithoutY", polygonA({"\t\tPoint 0", "\t\t\tX=1", "\tB"}), "in.plg", kLabelMe,
                   "$IN, line 3: node \"Point 0\" (Polygons/A/Point 0) does not fit: a point holds \"X=n\" then "
                   "\"Y=n\""},
        FailureRow{"LastPointWithoutY", polygonA({"\t\tPoint 0", "\t\t\tX=1"}), "in.plg", kLabelMe,
                   "$IN, line 3: node \"Point 0\" (Polygons/A/Point 0) does not fit: a point holds \"X=n\" then "
                   "\"Y=n\""},
        FailureRow{"ThirdCoordinate", polygonA({"\t\tPoint 0", "\t\t\tX=1", "\t\t\tY=2", "\t\t\tZ=3"}), "in.plg",
                   kLabelMe,
                   "$IN, line 6: node \"Z=3\" (Polygons/A/Point 0/Z=3) does not fit: a point holds only \"X=n\" and "
                   "\"Y=n\""},
        FailureRow{"YFirst", polygonA({"\t\tPoint 0", "\t\t\tY=2", "\t\t\tX=1"}), "in.plg", kLabelMe,
                   "$IN, line 4: node \"Y=2\" (Polygons/A/Point 0/Y=2) does not fit: a point's first node is \"X=n\", "
                   "n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"LeadingZero", polygonA({"\t\tPoint 0", "\t\t\tX=05", "\t\t\tY=2"}), "in.plg", kLabelMe,
                   "$IN, line 4: node \"X=05\" (Polygons/A/Point 0/X=05) does not fit: a point's first node is "
                   "\"X=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"PlusSign", polygonA({"\t\tPoint 0", "\t\t\tX=1", "\t\t\tY=+2"}), "in.plg", kLabelMe,
                   "$IN, line 5: node \"Y=+2\" (Polygons/A/Point 0/Y=+2) does not fit: a point's second node is "
                   "\"Y=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"MinusZero", polygonA({"\t\tPoint 0", "\t\t\tX=-0", "\t\t\tY=2"}), "in.plg", kLabelMe,
                   "$IN, line 4: node \"X=-0\" (Polygons/A/Point 0/X=-0) does not fit: a point's first node is "
                   "\"X=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"Hexadecimal", polygonA({"\t\tPoint 0", "\t\t\tX=$1F", "\t\t\tY=2"}), "in.plg", kLabelMe,
                   "$IN, line 4: node \"X=$1F\" (Polygons/A/Point 0/X=$1F) does not fit: a point's first node is "
                   "\"X=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"Beyond32Bits", polygonA({"\t\tPoint 0", "\t\t\tX=2147483648", "\t\t\tY=2"}), "in.plg", kLabelMe,
                   "$IN, line 4: node \"X=2147483648\" (Polygons/A/Point 0/X=2147483648) does not fit: a point's "
                   "first node is \"X=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        // The redraw reads ten characters of a coordinate: -1000000000 would
        // read as -100000000.
        FailureRow{"BelowTheLeast", polygonA({"\t\tPoint 0", "\t\t\tX=1", "\t\t\tY=-1000000000"}), "in.plg", kLabelMe,
                   "$IN, line 5: node \"Y=-1000000000\" (Polygons/A/Point 0/Y=-1000000000) does not fit: a point's "
                   "second node is \"Y=n\", n from -999999999 to 2147483647 in decimal as the capture writes it"},
        FailureRow{"UnderACoordinate", polygonA({"\t\tPoint 0", "\t\t\tX=1", "\t\t\t\tdeep", "\t\t\tY=2"}), "in.plg",
                   kLabelMe,
                   "$IN, line 5: node \"deep\" (Polygons/A/Point 0/X=1/deep) does not fit: a coordinate holds no node"},
        FailureRow{"TooManyPoints", points(102), "in.plg", kLabelMe,
                   "$IN, line 306: node \"Point 101\" (Polygons/A/Point 101) does not fit: a polygon holds at most "
                   "101 points"},
        // The polygon file's own reading fails as the editor's does.
        FailureRow{"InvalidLevel", plg({"Polygons", "\t\t\tX"}), "in.plg", kLabelMe,
                   "Invalid level (3) for item \"X\""}));

INSTANTIATE_TEST_SUITE_P(
    BadJson, ConversionFailure,
    testing::Values(FailureRow{"Truncated", R"({"shapes": [)", "in.json", kPlg,
                               "Bad JSON in $IN at line 1, column 13: Invalid value."},
                    FailureRow{"TrailingComma", R"({"shapes": [],})", "in.json", kPlg,
                               "Bad JSON in $IN at line 1, column 15: Missing a name for object member."},
                    FailureRow{"NotUtf8", "{\"shapes\": [{\"label\": \"\xFF\", \"points\": []}]}", "in.json", kPlg,
                               "Bad JSON in $IN at line 1, column 24: Invalid encoding in string."},
                    FailureRow{"LinesAndColumns",
                               "{\n  \"sh\xC3\xA4pes\": [],\n  \"shapes\": [\n    {\"label\": \"\xC3\xA9\" \"x\": 1}",
                               "in.json", kPlg,
                               "Bad JSON in $IN at line 4, column 19: Missing a comma or '}' after an object member."},
                    // Nesting deeper than any call stack is read without one.
                    FailureRow{"DeepUnclosed", "{\"x\": " + std::string(200000, '['), "in.geojson", kPlg,
                               "Bad JSON in $IN at line 1, column 200007: Invalid value."}));

// The column shows where the reader can first tell. A list or object of the wrong kind is reported
// at its opening bracket, column 12 in ShapesNotAList, but a number or string just after its end:
// in ShapeNotAnObject the 1 is column 13 and the message says 14. Something missing shows only at
// the closing bracket, as column 2 for {} or 43 for the point [1]. The coordinate out of range and
// the label outside Windows-1252 are likewise reported where their point and their shape close, at
// columns 40 and 41.
INSTANTIATE_TEST_SUITE_P(
    NotLabelMe, ConversionFailure,
    testing::Values(
        FailureRow{"TopLevelArray", "[]", "in.json", kPlg,
                   "$IN, line 1, column 1: a LabelMe file is a JSON object, and this is an array"},
        FailureRow{"NoShapes", "{}", "in.json", kPlg,
                   "$IN, line 1, column 2: a LabelMe file has \"shapes\", and this one has none"},
        FailureRow{"ShapesNotAList", R"({"shapes": {}})", "in.json", kPlg,
                   "$IN, line 1, column 12: \"shapes\" is a list of shapes, and this is an object"},
        FailureRow{"ShapeNotAnObject", R"({"shapes": [1]})", "in.json", kPlg,
                   "$IN, line 1, column 14: each of \"shapes\" is an object, and this is a number"},
        FailureRow{"Rectangle", R"({"shapes": [{"label": "r", "shape_type": "rectangle", "points": []}]})", "in.json",
                   kPlg, "$IN, line 1, column 53: shape 0: only polygons convert, and this shape is a \"rectangle\""},
        FailureRow{"NoPoints", R"({"shapes": [{"label": "x"}]})", "in.json", kPlg,
                   "$IN, line 1, column 26: shape 0: a shape has \"points\", and this one has none"},
        FailureRow{"ThreeNumbers", R"({"shapes": [{"points": [[0, 0], [1, 2, 3]]}]})", "in.json", kPlg,
                   "$IN, line 1, column 41: shape 0: a point is two numbers [x, y], and this one has more"},
        FailureRow{"OneNumber", R"({"shapes": [{"points": []}, {"points": [[1]]}]})", "in.json", kPlg,
                   "$IN, line 1, column 43: shape 1: a point is two numbers [x, y], and this one has 1"},
        FailureRow{"PointNotAList", R"({"shapes": [{"points": [1]}]})", "in.json", kPlg,
                   "$IN, line 1, column 26: shape 0: each of \"points\" is [x, y], and this is a number"},
        FailureRow{"OutsideCoordinates", R"({"shapes": [{"points": [[-1000000000, 1]]}]})", "in.json", kPlg,
                   "$IN, line 1, column 40: shape 0: the coordinate -1000000000 lies outside the editor's "
                   "coordinates, -999999999 to 2147483647"},
        FailureRow{"LabelNotAString", R"({"shapes": [{"label": 5, "points": []}]})", "in.json", kPlg,
                   "$IN, line 1, column 24: shape 0: \"label\" is a string, and this is a number"},
        FailureRow{"LabelOutsideWindows1252", "{\"shapes\": [{\"label\": \"a\xE4\xB8\xAD\", \"points\": []}]}",
                   "in.json", kPlg,
                   "$IN, line 1, column 41: shape 0: the label \"a\xE4\xB8\xAD\" holds U+4E2D, which a polygon file "
                   "cannot hold (its labels are Windows-1252)"}));

// Columns follow the same pattern as for LabelMe. In Holes, 119 is the bracket opening the second
// ring; both rings are closed, so only their number is wrong. In OpenRing, 116 is the bracket
// closing the ring, where its last position [1, 1] can be compared with its first, [0, 0]. In
// ThreeDimensions, 102 comes just after the third number. Features count from 0, as shapes do.
INSTANTIATE_TEST_SUITE_P(
    NotGeoJson, ConversionFailure,
    testing::Values(
        FailureRow{"NotACollection", R"({"type": "Feature", "features": []})", "in.geojson", kPlg,
                   "$IN, line 1, column 19: a GeoJSON file here is a \"FeatureCollection\", and this is a \"Feature\""},
        FailureRow{"NoType", R"({"features": []})", "in.geojson", kPlg,
                   "$IN, line 1, column 16: a GeoJSON file here is a \"FeatureCollection\" with its \"features\""},
        FailureRow{
            "MultiPolygon", R"({"type": "FeatureCollection", "features": [{"geometry": {"type": "MultiPolygon"}}]})",
            "in.geojson", kPlg,
            "$IN, line 1, column 80: feature 0: only Polygon geometries convert, and this is a \"MultiPolygon\""},
        FailureRow{
            "NoGeometry", R"({"type": "FeatureCollection", "features": [{"properties": {"label": "x"}}]})",
            "in.geojson", kPlg,
            "$IN, line 1, column 73: feature 0: a feature here has a Polygon \"geometry\", and this one has none"},
        FailureRow{"Holes",
                   R"({"type": "FeatureCollection", "features": [{"geometry": {"type": "Polygon", "coordinates": )"
                   R"([[[0, 0], [1, 0], [0, 0]], [[0, 0], [0, 0]]]}}]})",
                   "in.geojson", kPlg,
                   "$IN, line 1, column 119: feature 0: the polygon has holes (more than one ring), which a polygon of "
                   "the editor has not"},
        FailureRow{"OpenRing",
                   R"({"type": "FeatureCollection", "features": [{"geometry": {"type": "Polygon", "coordinates": )"
                   R"([[[0, 0], [1, 0], [1, 1]]]}}]})",
                   "in.geojson", kPlg,
                   "$IN, line 1, column 116: feature 0: a ring ends with its first position again, and this one does "
                   "not"},
        FailureRow{"ThreeDimensions",
                   R"({"type": "FeatureCollection", "features": [{"geometry": {"type": "Polygon", "coordinates": )"
                   R"([[[0, 0, 5], [0, 0]]]}}]})",
                   "in.geojson", kPlg,
                   "$IN, line 1, column 102: feature 0: a position is two numbers [x, y], and this one has more"}));

// Nesting beyond the readers' limit of 2^20 arrays and objects, which no
// format needs, is refused at the container that goes past it, also inside a
// member the reader skips.
std::string nestedIn(const std::string& before, std::size_t depth, const std::string& after)
{
    return before + std::string(depth, '[') + std::string(depth, ']') + after;
}

constexpr std::size_t kMostDepth = std::size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(
    JsonLimits, ConversionFailure,
    testing::Values(
        FailureRow{"TooDeepInASkippedMember", nestedIn(R"({"x": )", kMostDepth, R"(, "shapes": []})"), "in.json", kPlg,
                   "Bad JSON in $IN at line 1, column 1048582: More than 1048576 arrays and objects "
                   "nested in one another."},
        FailureRow{"TooDeepInAGeoJsonFeature",
                   nestedIn(R"({"type": "FeatureCollection", "features": [{"p": )", kMostDepth - 2, R"(}]})"),
                   "in.geojson", kPlg,
                   "Bad JSON in $IN at line 1, column 1048623: More than 1048576 arrays and objects "
                   "nested in one another."},
        FailureRow{"NumberBeyondDoubles", R"({"shapes": [{"points": [[1.8e308, 1]]}]})", "in.json", kPlg,
                   "$IN, line 1, column 36: shape 0: the coordinate inf lies outside the editor's "
                   "coordinates, -999999999 to 2147483647"}));

// A member the reader reads, given twice in its object: refused at the second,
// as JSON tools differ on which one counts. Members not read may repeat
// (JsonInputTest).
const std::string kCollection = R"({"type": "FeatureCollection", "features": [)";
const std::string kPolygon = R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [0, 0]]]})";

INSTANTIATE_TEST_SUITE_P(
    RepeatedMembers, ConversionFailure,
    testing::Values(
        FailureRow{"TwoShapeLists", R"({"shapes": [{"points": [[1, 2]]}], "shapes": [{"points": [[3, 4]]}]})",
                   "in.json", kPlg,
                   "$IN, line 1, column 44: a LabelMe file has one \"shapes\", and this one has a second"},
        FailureRow{"TwoPointLists", R"({"shapes": [{"points": [[1, 2]], "points": [[3, 4]]}]})", "in.json", kPlg,
                   "$IN, line 1, column 42: shape 0: a shape has one \"points\", and this one has a second"},
        FailureRow{"TwoLabels", R"({"shapes": [{"points": []}, {"label": "a", "label": "b", "points": []}]})",
                   "in.json", kPlg,
                   "$IN, line 1, column 51: shape 1: a shape has one \"label\", and this one has a second"},
        FailureRow{"TwoGeometries",
                   kCollection + R"({"geometry": )" + kPolygon + R"(, "geometry": )" + kPolygon + "}]}", "in.geojson",
                   kPlg,
                   "$IN, line 1, column 131: feature 0: a feature has one \"geometry\", and this one has a second"},
        FailureRow{"TwoCoordinateLists",
                   kCollection + R"({"geometry": {"type": "Polygon", "coordinates": [], "coordinates": []}}]})",
                   "in.geojson", kPlg,
                   "$IN, line 1, column 109: feature 0: a geometry has one \"coordinates\", and this one has a "
                   "second"},
        FailureRow{"TwoFeatureLists", R"({"type": "FeatureCollection", "features": [], "features": []})", "in.geojson",
                   kPlg, "$IN, line 1, column 57: a GeoJSON file has one \"features\", and this one has a second"},
        FailureRow{"TwoGeoJsonLabels",
                   kCollection + R"({"properties": {"label": "a", "label": "b"}, "geometry": )" + kPolygon + "}]}",
                   "in.geojson", kPlg,
                   "$IN, line 1, column 81: feature 0: a feature's \"properties\" has one \"label\", and this one "
                   "has a second"}));

// Labels a polygon file cannot keep: JSON carries them, and they convert to
// the other formats.
INSTANTIATE_TEST_SUITE_P(
    LabelsForPolygonFiles, ConversionFailure,
    testing::Values(
        FailureRow{"LineBreak", R"({"shapes": [{"points": []}, {"label": "two\r\nlines", "points": []}]})", "in.json",
                   kPlg,
                   "$IN: the label \"two\\x0D\\x0Alines\" of polygon 1 cannot be kept in a polygon file, whose lines "
                   "end at CR, "
                   "LF or NUL and begin with TABs and SPACEs for their depth"},
        FailureRow{"Nul", R"({"shapes": [{"label": "a\u0000b", "points": []}]})", "in.json", kPlg,
                   "$IN: the label \"a\\x00b\" of polygon 0 cannot be kept in a polygon file, whose lines end at "
                   "CR, LF or NUL and begin with TABs and SPACEs for their depth"},
        FailureRow{"LeadingBlank", R"({"shapes": [{"label": " x", "points": []}]})", "in.json", kPlg,
                   "$IN: the label \" x\" of polygon 0 cannot be kept in a polygon file, whose lines end at CR, LF or "
                   "NUL and begin with TABs and SPACEs for their depth"}));

using LabelsForOtherFormats = ExchangeFolderTest;

// The counterpart of the rows above: the label has a leading TAB, a CR LF and a NUL, each refused
// for a polygon file, and must pass from LabelMe to GeoJSON unchanged.
TEST_F(LabelsForOtherFormats, KeepWhatAPolygonFileCannot)
{
    // The NUL is appended as a character, since a string built from a literal would end before it.
    const std::string label = std::string("\tline\r\nbreak ") + '\0';
    // In the raw string the backslashes reach the file, so the JSON holds escapes and the reader
    // must turn them into the bytes of label.
    writeFile(path("in.json"), R"({"shapes": [{"label": "\tline\r\nbreak \u0000", "points": [[1, 2]]}]})");
    convertPolygons({path("in.json"), ExchangeFormat::LabelMe, path("out.geojson"), ExchangeFormat::GeoJson, {}});
    PolygonTree tree;
    // Reading the output back compares the label itself, however the writer chose to escape it.
    readPolygons(path("out.geojson"), ExchangeFormat::GeoJson, tree);
    EXPECT_EQ(tree.rootNode()->child(0)->label(), label);
}

} // namespace
} // namespace quorvel
