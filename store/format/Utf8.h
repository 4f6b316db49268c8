#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The character at the front of text, which it then leaves, when text starts
// with a well-formed UTF-8 sequence (no overlong form, no surrogate, nothing
// beyond U+10FFFF); nothing, with text unchanged, otherwise.
std::optional<char32_t> takeUtf8(std::string_view& text) noexcept;

// Whether all of text is well-formed UTF-8.
bool isUtf8(std::string_view text) noexcept;

void appendUtf8(std::string& out, char32_t character);

} // namespace quorvel
