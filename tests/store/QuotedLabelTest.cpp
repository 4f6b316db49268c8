// Labels quoted in messages are cut to a readable length, in the label's own
// encoding, and the messages that quote them use the cut form.
#include "store/format/QuotedLabel.h"
#include "store/Failure.h"
#include "store/format/IntegerRule.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

const std::string kUtf8Ellipsis = "\xE2\x80\xA6";

std::string repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(QuotedLabelTest, CutsAfter256CharactersInTheLabelsEncoding)
{
    struct Row {
        const char* name;
        std::string label;
        std::string quoted;
    } const rows[] = {
        {"short", "Polygon 0", "Polygon 0"},
        {"exactly_256_bytes", std::string(256, 'a'), std::string(256, 'a')},
        {"257_bytes", std::string(257, 'a'), std::string(256, 'a') + kUtf8Ellipsis},
        // 256 two-byte letters are 512 bytes but 256 characters: whole.
        {"256_utf8_letters", repeat("\xC3\xA9", 256), repeat("\xC3\xA9", 256)},
        {"300_utf8_letters", repeat("\xC3\xA9", 300), repeat("\xC3\xA9", 256) + kUtf8Ellipsis},
        {"four_byte_characters", repeat("\xF0\x9F\x98\x80", 257), repeat("\xF0\x9F\x98\x80", 256) + kUtf8Ellipsis},
        // A byte that is no UTF-8 anywhere makes the whole label Windows-1252,
        // one byte a character, and the ellipsis that code page's.
        {"windows1252", std::string(300, 'a') + "\xE9", std::string(256, 'a') + "\x85"},
        {"windows1252_letters", repeat("\xE9", 257), repeat("\xE9", 256) + "\x85"},
    };
    for (const Row& row : rows) {
        const std::string quoted = quotedLabel(row.label);
        EXPECT_EQ(quoted, row.quoted) << row.name;
        EXPECT_EQ(isUtf8(quoted), isUtf8(row.label)) << row.name;
    }
}

TEST(QuotedLabelTest, MessagesQuoteTheCutLabel)
{
    const std::string huge(1 << 20, 'z');
    const std::string cut = std::string(256, 'z') + kUtf8Ellipsis;

    PolygonTree tree;
    try {
        parsePolygonText("Polygons\r\n\t\t" + huge + "\r\n", tree);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Invalid level (2) for item \"" + cut + "\"");
    }
    EXPECT_EQ(std::string(notAnInteger(huge).what()), "'" + cut + "' is not a valid integer value");
}

TEST(Utf8Test, RefusesMalformedSequences)
{
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "\xC3\x28"})
        EXPECT_FALSE(isUtf8(bad)) << testing::PrintToString(std::string(bad));
    for (const char* good :
         {"", "a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF"})
        EXPECT_TRUE(isUtf8(good)) << testing::PrintToString(std::string(good));

    std::string out;
    for (const char32_t character : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'})
        appendUtf8(out, character);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

} // namespace
} // namespace quorvel
