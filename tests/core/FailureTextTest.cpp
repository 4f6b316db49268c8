#include "core/FailureText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

struct TextRow {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class FailureTextTest : public testing::TestWithParam<TextRow> {};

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

} // namespace
} // namespace quorvel
