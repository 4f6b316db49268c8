#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The most of a label a message quotes: a label can be as long as a file, and
// a message that repeats all of it helps no one.
inline constexpr std::size_t kMaxQuotedCharacters = 256;

// label as a message quotes it: whole when it has at most kMaxQuotedCharacters
// characters, otherwise its first kMaxQuotedCharacters followed by "…". A label
// of well-formed UTF-8 is counted and cut by its characters and ends in UTF-8's
// "…"; any other label is read as Windows-1252, as the windows show it, one
// byte a character, and ends in that code page's "…", so that the message
// stays in one encoding.
std::string quotedLabel(std::string_view label);

} // namespace quorvel
