#include "store/format/Windows1252.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

namespace quorvel {
namespace {

TEST(Windows1252Test, EveryByteComesBackFromTextUnchanged)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string text = decodeWindows1252(all);
    // One UTF-16 unit for each byte; the test stops here if the sizes differ.
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(encodeWindows1252(text), all);
    // No two bytes share a character.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(unicodeToWindows1252(windows1252ToUnicode(static_cast<unsigned char>(b))), b) << b;
}

struct CharacterCase {
    const char* name;
    unsigned char byte;
    char16_t character;
};

void PrintTo(const CharacterCase& row, std::ostream* os) { *os << row.name; }

class Windows1252CharacterTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(Windows1252CharacterTest, MapsBothWays)
{
    const CharacterCase& c = GetParam();
    EXPECT_EQ(windows1252ToUnicode(c.byte), c.character);
    EXPECT_EQ(unicodeToWindows1252(c.character), c.byte);
}

// The five undefined bytes map to the control character of the same number, such as 0x81 to
// U+0081, which is what lets them survive a round trip.
const CharacterCase kCharacterCases[] = {
    {"nul", 0x00, u'\0'},
    {"tab", 0x09, u'\t'},
    {"ascii_P", 'P', u'P'},
    {"del", 0x7F, u'\u007F'},
    {"euro", 0x80, u'\u20AC'},
    {"undefined_81", 0x81, u'\u0081'},
    {"undefined_8D", 0x8D, u'\u008D'},
    {"undefined_8F", 0x8F, u'\u008F'},
    {"undefined_90", 0x90, u'\u0090'},
    {"undefined_9D", 0x9D, u'\u009D'},
    {"ellipsis", 0x85, u'\u2026'},
    {"s_caron", 0x9A, u'\u0161'},
    {"y_diaeresis_capital", 0x9F, u'\u0178'},
    {"nbsp", 0xA0, u'\u00A0'},
    {"i_acute", 0xED, u'\u00ED'},
    {"n_tilde", 0xF1, u'\u00F1'},
    {"y_diaeresis", 0xFF, u'\u00FF'},
};

INSTANTIATE_TEST_SUITE_P(Table, Windows1252CharacterTest, testing::ValuesIn(kCharacterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Characters the code page lacks, typed by the user, become '?': one for each
// character, a surrogate pair included.
TEST(Windows1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The literal is split before "5" because a hex escape takes as many hex digits as follow, and
    // would read \x805 as one value.
    EXPECT_EQ(encodeWindows1252(u"Pol\u00EDgono \u20AC5"), "Pol\xEDgono \x80" "5");
    EXPECT_EQ(encodeWindows1252(u"\u0100\u4E2D"), "??");
    // The C1 controls that are not stand-ins for undefined bytes.
    EXPECT_EQ(encodeWindows1252(u"\u0080\u0085\u009F"), "???");
    // U+1F600 takes two UTF-16 units, D83D and DE00, yet gives a single '?'.
    EXPECT_EQ(encodeWindows1252(u"a\U0001F600b"), "a?b");
    // Lone surrogates, at the end and in the middle.
    EXPECT_EQ(encodeWindows1252(std::u16string{u'x', char16_t(0xD83D)}), "x?");
    // The unpaired low surrogate must not swallow its neighbour: y is still encoded.
    EXPECT_EQ(encodeWindows1252(std::u16string{char16_t(0xDE00), u'y'}), "?y");
    EXPECT_EQ(encodeWindows1252(u""), "");
}

// The character an edit is refused for: the first the code page lacks, a
// character beyond the BMP by its code point, not by its surrogates.
TEST(Windows1252Test, FindsTheFirstCharacterOutsideTheCodePage)
{
    struct Case {
        std::u16string text;
        std::optional<char32_t> outside;
    };
    const Case cases[] = {
        {u"", std::nullopt},
        {u"Pol\u00EDgono \u20AC5 \u0081", std::nullopt},
        {u"Zona \u03A9", U'\u03A9'},
        {u"\u2013\u4E2D\u03A9", U'\u4E2D'},
        {u"a\U0001F600\u03A9", U'\U0001F600'},
        {u"\u0080", U'\u0080'},
        {std::u16string{u'x', char16_t(0xD83D)}, char32_t(0xD83D)},
        {std::u16string{char16_t(0xDE00), u'y'}, char32_t(0xDE00)},
        {std::u16string{char16_t(0xD83D), u'y'}, char32_t(0xD83D)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(firstCharacterOutsideWindows1252(cases[i].text), cases[i].outside) << "case " << i;
}

} // namespace
} // namespace quorvel
