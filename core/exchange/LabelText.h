#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

// Labels are bytes in Windows-1252 (store/format/Windows1252.h); the JSON formats and
// SVG carry text as UTF-8.

// A label's bytes as UTF-8. Every byte has a character, so a label comes back
// unchanged through labelFromUtf8.
std::string labelAsUtf8(std::string_view label);

// UTF-8 text as a label's bytes; or, rather than a label changed, the first
// character that Windows-1252 has not (U+FFFD where the text is not
// well-formed UTF-8).
std::variant<std::string, char32_t> labelFromUtf8(std::string_view text);

// Why text cannot be a label: "the label "text" holds U+4E2D, which a polygon
// file cannot hold (its labels are Windows-1252)".
std::string unmappableLabelText(std::string_view text, char32_t character);

} // namespace quorvel
