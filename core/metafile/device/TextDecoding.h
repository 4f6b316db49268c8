#pragma once

#include "core/raster/ByteView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The text of a record: 16-bit units as they are.
std::u16string utf16Text(ByteView bytes);

// Bytes in the code page of a font's character set (1252 unless the set names
// another: Shift-JIS, GBK, Cyrillic and the rest); the symbol set keeps its
// byte values. advances holds one
// advance per byte, or is empty; the result has one per UTF-16 unit, a
// double-byte character's two advances summed onto its first unit.
struct DecodedText {
    std::u16string text;
    std::vector<double> advances;
};
DecodedText decodeCharSetText(const std::string& bytes, std::uint8_t charSet, const std::vector<double>& advances);

} // namespace quorvel
