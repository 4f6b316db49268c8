#pragma once

#include "store/Failure.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel {

// Converts a label's number by the rule that every reader of the tree uses:
// leading blanks (code 32 only), then decimal digits with an optional sign, or a
// hexadecimal mark ("$", "x", "X", "0x", "0X") and hexadecimal digits with no
// sign, the digits running to the end. Decimal values must fit in 32 signed
// bits; hexadecimal ones in 32 bits, taken as signed (FFFFFFFF is -1).
// Fails with "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// The failure StrToInt throws for text.
Failure notAnInteger(std::string_view text);

// The whole rule without the failure: nothing when text is not an integer.
std::optional<std::int32_t> parseIntegerInFull(std::string_view text) noexcept;

// The same, with a short way inline for a plain number of one to nine digits,
// as every coordinate the capture writes is: it has no blank, sign or mark and
// cannot overflow. The redraw reads millions of them.
inline std::optional<std::int32_t> parseInteger(std::string_view text) noexcept
{
    if (text.empty() || text.size() > 9)
        return parseIntegerInFull(text);
    std::int32_t value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9)
            return parseIntegerInFull(text);
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    return value;
}

} // namespace quorvel
