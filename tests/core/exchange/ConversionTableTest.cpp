// Conversions between the formats over small files, both ways: what each
// writes, byte for byte, and the tree each reads, as the polygon file it
// saves. mixed.plg holds labels with Windows-1252 letters (and an undefined
// byte), JSON's and XML's special characters, polygons of 0, 1, 2, 3 and 4
// corners, and the extreme coordinates; the *-tool files are written as
// LabelMe and a GIS tool write theirs (fractions, foreign members, null and
// missing labels).
#include "ExchangeFiles.h"
#include "core/exchange/Conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace quorvel {
namespace {

struct ConversionRow {
    const char* input;
    const char* expected; // the file the output must equal
    ExchangeFormat to;
    bool withPicture; // over pal1.bmp, copied beside the output as picture.bmp
};

std::ostream& operator<<(std::ostream& out, const ConversionRow& row)
{
    return out << row.input << " -> " << row.expected;
}

class ConversionTable : public ExchangeFolderTest, public testing::WithParamInterface<ConversionRow> {};

TEST_P(ConversionTable, WritesTheExpectedFile)
{
    const ConversionRow& row = GetParam();
    std::optional<std::string> picture;
    if (row.withPicture) {
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "tests/data/bmp/g/pal1.bmp", dir() / "picture.bmp");
        picture = path("picture.bmp");
    }
    const std::string output = path(std::string("out-") + row.expected);
    const fs::path input = exchangeData(row.input);
    const ExchangeFormat from = *formatOfFile(row.input);
    convertPolygons({input.string(), from, output, row.to, picture});
    EXPECT_EQ(readFile(output), readFile(exchangeData(row.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, ConversionTable,
    testing::Values(ConversionRow{"mixed.plg", "mixed.json", ExchangeFormat::LabelMe, false},
                    ConversionRow{"mixed.json", "mixed.plg", ExchangeFormat::Plg, false},
                    ConversionRow{"mixed.plg", "mixed-picture.json", ExchangeFormat::LabelMe, true},
                    ConversionRow{"mixed-picture.json", "mixed.plg", ExchangeFormat::Plg, false},
                    ConversionRow{"mixed.plg", "mixed.geojson", ExchangeFormat::GeoJson, false},
                    ConversionRow{"mixed.geojson", "mixed.plg", ExchangeFormat::Plg, false},
                    ConversionRow{"mixed.plg", "mixed.svg", ExchangeFormat::Svg, false},
                    ConversionRow{"mixed.plg", "mixed-coco.json", ExchangeFormat::Coco, true},
                    ConversionRow{"mixed.plg", "mixed.plg", ExchangeFormat::Plg, false},
                    // Between two JSON formats, through the same tree.
                    ConversionRow{"mixed.json", "mixed.geojson", ExchangeFormat::GeoJson, false},
                    ConversionRow{"mixed.geojson", "mixed.json", ExchangeFormat::LabelMe, false},
                    // Files of other tools.
                    ConversionRow{"labelme-tool.json", "labelme-tool.plg", ExchangeFormat::Plg, false},
                    ConversionRow{"geojson-tool.geojson", "geojson-tool.plg", ExchangeFormat::Plg, false}));

TEST(ExchangeFormats, ComeFromExtensionsInAnyCaseOrNames)
{
    EXPECT_EQ(formatOfFile("a/b.PLG"), ExchangeFormat::Plg);
    EXPECT_EQ(formatOfFile("b.Json"), ExchangeFormat::LabelMe);
    EXPECT_EQ(formatOfFile("b.geojson"), ExchangeFormat::GeoJson);
    EXPECT_EQ(formatOfFile("b.svg"), ExchangeFormat::Svg);
    EXPECT_EQ(formatOfFile("b.txt"), std::nullopt);
    EXPECT_EQ(formatOfFile("folder.json/b"), std::nullopt);
    EXPECT_EQ(formatNamed("COCO"), ExchangeFormat::Coco);
    EXPECT_EQ(formatNamed("json"), std::nullopt);
}

} // namespace
} // namespace quorvel
