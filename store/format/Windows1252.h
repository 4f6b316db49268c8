#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Labels are bytes; the tree window shows and edits them as text through the
// Windows-1252 code page, the one the polygon files have always been written
// in. The five bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same value, so every byte string comes
// back unchanged from a decode and an encode.

// The character a byte stands for.
char16_t windows1252ToUnicode(unsigned char byte) noexcept;

// The byte for a character, or nothing when the code page has no such character.
std::optional<unsigned char> unicodeToWindows1252(char32_t character) noexcept;

// The first character of text that the code page has not, or nothing when it
// has them all. A surrogate pair is one character, given by its full code
// point (U+1F600); a lone surrogate is a character of its own.
std::optional<char32_t> firstCharacterOutsideWindows1252(std::u16string_view text) noexcept;

// What encodeWindows1252 writes for a character outside the code page. The
// tree window never stores one: it refuses such text first
// (firstCharacterOutsideWindows1252).
inline constexpr char kUnmappableByte = '?';

std::u16string decodeWindows1252(std::string_view bytes);

// UTF-16 text to bytes. A surrogate pair is one character, so a character
// beyond the BMP becomes one kUnmappableByte; so does a lone surrogate.
std::string encodeWindows1252(std::u16string_view text);

} // namespace quorvel
