// The SVG over a picture holds the picture, as the editor shows it, as a PNG
// in a data URL.
#include "ExchangeFiles.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "core/exchange/Conversion.h"
#include "core/pictures/PictureFormats.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Each character adds six bits, and a byte leaves as soon as eight are held: in "TWFu", T and W
// are 19 and 22, and their 12 bits shifted right by 4 give 77, "M". The text must hold only the 64
// digits and padding, as nothing else is skipped.
std::string decodeBase64(std::string_view text)
{
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned buffer = 0;
    int bitsHeld = 0;
    for (const char c : text) {
        // Bits left over at the padding are no byte: "TQ==" gives 12 bits, of which the last 4 are
        // dropped.
        if (c == '=')
            break;
        buffer = (buffer << 6) | static_cast<unsigned>(digits.find(c));
        bitsHeld += 6;
        if (bitsHeld >= 8) {
            bitsHeld -= 8;
            bytes += static_cast<char>((buffer >> bitsHeld) & 0xFF);
        }
    }
    return bytes;
}

using SvgPicture = ExchangeFolderTest;

TEST_F(SvgPicture, IsThePictureAsTheEditorShowsIt)
{
    const std::string picturePath = (fs::path(QUORVEL_SOURCE_DIR) / "tests/data/bmp/g/pal8.bmp").string();
    convertPolygons(
        {exchangeData("mixed.plg").string(), ExchangeFormat::Plg, path("out.svg"), ExchangeFormat::Svg, picturePath});
    const std::string svg = readFile(path("out.svg"));
    EXPECT_NE(svg.find("width=\"127\" height=\"64\" viewBox=\"0 0 127 64\""), std::string::npos);

    const std::string url = "xlink:href=\"data:image/png;base64,";
    const std::size_t start = svg.find(url);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = svg.find('"', start + url.size());
    const std::string png = decodeBase64(std::string_view(svg).substr(start + url.size(), end - start - url.size()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    // Set between the two libpng calls, this makes it deliver four bytes a pixel in the order
    // compared below, whatever the PNG stores. PNG_IMAGE_SIZE depends on it too.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr), 0) << image.message;

    // The expected pixels come from loading and drawing the same picture directly.
    std::unique_ptr<Graphic> picture = loadPictureFile(picturePath);
    Raster shown(picture->width(), picture->height());
    shown.canvas().Draw(0, 0, picture.get());
    ASSERT_EQ(image.width, 127u);
    ASSERT_EQ(image.height, 64u);
    // Equal sizes keep memcmp within both buffers, so this must stop the test if it fails.
    ASSERT_EQ(decoded.size(), shown.byteCount());
    EXPECT_EQ(std::memcmp(decoded.data(), shown.pixels(), decoded.size()), 0);
}

} // namespace
} // namespace quorvel
