// The picture's name in LabelMe's "imagePath" and COCO's "file_name": the path
// from the output's folder to the file read, both as the system resolves them
// (links followed, so that ".." after a link goes up from where it leads),
// which a tool opening the output finds again; a name that is not UTF-8,
// which JSON text cannot hold exactly, is refused.
#include "ExchangeFiles.h"
#include "core/exchange/Conversion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

struct NameRow {
    const char* name;
    const char* picture;  // as given, from the test's folder
    const char* output;   // likewise
    const char* expected; // the name written
};

std::ostream& operator<<(std::ostream& out, const NameRow& row) { return out << row.name; }

// real/pic.bmp and pic.bmp, two pictures; link and outlink lead to real/sub.
class PictureName : public ExchangeFolderTest, public testing::WithParamInterface<NameRow> {
protected:
    PictureName()
    {
        const fs::path bitmaps = fs::path(QUORVEL_SOURCE_DIR) / "tests/data/bmp/g";
        fs::create_directories(dir() / "real/sub");
        fs::copy_file(bitmaps / "pal1.bmp", dir() / "real/pic.bmp");
        fs::copy_file(bitmaps / "pal4.bmp", dir() / "pic.bmp");
        fs::create_directory_symlink("real/sub", dir() / "link");
        fs::create_directory_symlink(dir() / "real/sub", dir() / "outlink");
    }

    // The name of the picture in the output of format: the text after key.
    std::string writtenName(ExchangeFormat format, const std::string& picture, const std::string& output)
    {
        convertPolygons({exchangeData("mixed.plg").string(), ExchangeFormat::Plg, output, format, picture});
        const std::string text = readFile(output);
        const std::string key = format == ExchangeFormat::Coco ? "\"file_name\": \"" : "\"imagePath\": \"";
        const std::size_t start = text.find(key);
        if (start == std::string::npos)
            return "(no " + key + ")";
        const std::size_t from = start + key.size();
        return text.substr(from, text.find('"', from) - from);
    }
};

TEST_P(PictureName, IsThePathFromTheOutputToTheFileRead)
{
    const NameRow& row = GetParam();
    const std::string output = path(row.output);
    for (const ExchangeFormat format : {ExchangeFormat::LabelMe, ExchangeFormat::Coco}) {
        const std::string name = writtenName(format, path(row.picture), output);
        EXPECT_EQ(name, row.expected) << formatName(format);
        // What a tool opening the output finds there.
        EXPECT_TRUE(fs::equivalent(fs::path(output).parent_path() / name, path(row.picture))) << formatName(format);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PictureName,
    testing::Values(NameRow{"Beside", "pic.bmp", "out.json", "pic.bmp"},
                    NameRow{"Below", "real/pic.bmp", "out.json", "real/pic.bmp"},
                    NameRow{"DotsInThePicturesPath", "real/./sub/../pic.bmp", "out.json", "real/pic.bmp"},
                    // link/.. is real, where link leads up from, not this folder.
                    NameRow{"UpFromALink", "link/../pic.bmp", "out.json", "real/pic.bmp"},
                    // A tool opening outlink/out.json looks in real/sub.
                    NameRow{"OutputThroughALink", "pic.bmp", "outlink/out.json", "../../pic.bmp"},
                    NameRow{"BothThroughLinks", "link/../pic.bmp", "outlink/out.json", "../pic.bmp"}));

using PictureNameRefusal = ExchangeFolderTest;

TEST_F(PictureNameRefusal, NotUtf8ForTheFormatsThatNameIt)
{
    const std::string picture = path("pic\xE9.bmp");
    fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "tests/data/bmp/g/pal1.bmp", picture);
    const std::string input = exchangeData("mixed.plg").string();
    for (const ExchangeFormat format : {ExchangeFormat::LabelMe, ExchangeFormat::Coco}) {
        const std::string output = path("out.json");
        EXPECT_EQ(failureOf([&] {
                      convertPolygons({input, ExchangeFormat::Plg, output, format, picture});
                  }),
                  output
                      + ": the picture's path from this file's folder, pic\\xE9.bmp, is not UTF-8, and JSON text "
                        "cannot hold it exactly")
            << formatName(format);
        EXPECT_FALSE(fs::exists(output)) << formatName(format);
    }
    // SVG shows the picture without naming it.
    convertPolygons({input, ExchangeFormat::Plg, path("out.svg"), ExchangeFormat::Svg, picture});
    EXPECT_TRUE(fs::exists(path("out.svg")));
}

TEST_F(PictureNameRefusal, OutputFolderMissing)
{
    fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "tests/data/bmp/g/pal1.bmp", dir() / "pic.bmp");
    const std::string output = path("missing/out.json");
    EXPECT_EQ(failureOf([&] {
                  convertPolygons({exchangeData("mixed.plg").string(), ExchangeFormat::Plg, output,
                                   ExchangeFormat::LabelMe, path("pic.bmp")});
              }),
              "Cannot create file " + output);
}

} // namespace
} // namespace quorvel
