#include "store/Failure.h"
#include "store/format/IntegerRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

struct IntegerCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value; // nullopt: must fail
};

// Test names already say which row; print just that.
void PrintTo(const IntegerCase& row, std::ostream* os) { *os << row.name; }

class IntegerRuleTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRuleTest, ConvertsOrFailsWithTheText)
{
    const IntegerCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    try {
        StrToInt(c.text);
        FAIL() << "no failure for '" << c.text << "'";
    } catch (const Failure& failure) {
        // The message quotes the whole text, blanks included, not just the part that could not be
        // read.
        EXPECT_EQ(std::string(failure.what()), "'" + c.text + "' is not a valid integer value");
    }
}

// Blanks may lead but not trail, and a sign goes only with decimal digits. Hex digits are taken as
// a 32-bit pattern, so $80000000 is the lowest value and $FFFFFFFF is -1, while decimal stops at
// 2147483647. Leading zeros do not count towards the size: $000000000001 is 1, but $100000000
// needs 33 bits and fails.
const IntegerCase kIntegerCases[] = {
    {"zero", "0", 0},
    {"plain", "12", 12},
    {"leading_blanks", "   12", 12},
    {"leading_zeros", "007", 7},
    {"plus", "+7", 7},
    {"minus", "-42", -42},
    {"nine_digits", "999999999", 999999999},
    {"ten_digits", "1000000000", 1000000000},
    {"digit_then_letter", "12a", std::nullopt},
    {"digit_then_high_byte", "1\xB2", std::nullopt},
    {"max", "2147483647", 2147483647},
    {"min", "-2147483648", INT32_MIN},
    {"above_max", "2147483648", std::nullopt},
    {"below_min", "-2147483649", std::nullopt},
    {"huge", "99999999999999999999999", std::nullopt},
    {"long_leading_zeros", "000000000000000000001", 1},
    {"empty", "", std::nullopt},
    {"blanks_only", "   ", std::nullopt},
    {"sign_alone", "-", std::nullopt},
    {"trailing_blank", "12 ", std::nullopt},
    {"blank_inside", "1 2", std::nullopt},
    {"tab_is_no_blank", "\t12", std::nullopt},
    {"letters", "abc", std::nullopt},
    {"double_sign", "--1", std::nullopt},
    {"dollar_hex", "$1F", 31},
    {"x_hex", "x1F", 31},
    {"X_hex", "X1f", 31},
    {"0x_hex", "0x1F", 31},
    {"0X_hex", "0X1F", 31},
    {"blanks_then_hex", "  $10", 16},
    {"hex_all_ones", "$FFFFFFFF", -1},
    {"hex_min", "$80000000", INT32_MIN},
    {"hex_leading_zeros", "$000000000001", 1},
    {"hex_nine_digits", "$100000000", std::nullopt},
    {"hex_mark_alone", "$", std::nullopt},
    {"0x_alone", "0x", std::nullopt},
    {"sign_before_hex", "-$1F", std::nullopt},
    {"plus_before_hex", "+0x1F", std::nullopt},
    {"hex_bad_digit", "$1G", std::nullopt},
    {"hex_trailing_blank", "$1F ", std::nullopt},
    {"decimal_then_x", "00x1F", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, IntegerRuleTest, testing::ValuesIn(kIntegerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
