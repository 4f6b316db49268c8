#include "core/file/FailureText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

struct TextRow {
    const char* name;
    // A std::string rather than a char pointer, so that a row can contain a NUL byte, given with
    // an explicit length.
    std::string message;
    std::string shown;
};

void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class FailureTextTest : public testing::TestWithParam<TextRow> {};

// Only the last byte decides. The full stop is 46 itself, so "Done." stays as it is, while '/' at
// 47 gets one. The last byte of "º" is 0xBA in UTF-8 and must count as 186, not as a negative
// char.
TEST_P(FailureTextTest, AppendsAFullStopAfterCharactersAbove46)
{
    EXPECT_EQ(failureReportText(GetParam().message), GetParam().shown);
}

const TextRow kTextRows[] = {
    {"letter", "Cannot open file plan.bmp", "Cannot open file plan.bmp."},
    {"digit", "JPEG error #53", "JPEG error #53."},
    {"colon", "Missing:", "Missing:."},
    {"question_mark", "Why?", "Why?."},
    {"slash_is_47", "folder/", "folder/."},
    {"non_ascii_letter", "Polígono nº", "Polígono nº."},
    {"full_stop", "Done.", "Done."},
    {"exclamation_mark", "Stop!", "Stop!"},
    {"comma", "a,", "a,"},
    {"closing_parenthesis", "Unknown picture file extension (.png)", "Unknown picture file extension (.png)"},
    {"space", "trailing ", "trailing "},
    {"hyphen_is_45", "x-", "x-"},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FailureTextTest, testing::ValuesIn(kTextRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What the render tool prints: control characters, which a label can bring
// into a message, are escaped; UTF-8 stays as it is and other bytes are read
// as Windows-1252.
const TextRow kTerminalRows[] = {
    {"plain", "Cannot open file plan.bmp.", "Cannot open file plan.bmp."},
    {"utf8_letters_kept", "Polígono nº 1 €", "Polígono nº 1 €"},
    {"escape_sequence", "item \"\x1B[2J\"", "item \"\\x1B[2J\""},
    {"line_ends_and_tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
    {"nul_and_del", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
    {"utf8_c1_control",
     "a\xC2\x9B"
     "b",
     "a\\u009Bb"},
    {"windows1252_bytes", "Pol\xEDgono \x80\x85", "Polígono €…"},
    {"windows1252_undefined_byte_is_c1", "x\x81y\xE9", "x\\u0081yé"},
};

class TerminalTextTest : public testing::TestWithParam<TextRow> {};

TEST_P(TerminalTextTest, EscapesControlCharacters) { EXPECT_EQ(terminalText(GetParam().message), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Rows, TerminalTextTest, testing::ValuesIn(kTerminalRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
