#include "core/exchange/LabelText.h"

#include "core/file/FailureText.h"
#include "store/format/QuotedLabel.h"
#include "store/format/Utf8.h"
#include "store/format/Windows1252.h"

#include <cstdio>
#include <optional>

namespace quorvel {

std::string labelAsUtf8(std::string_view label)
{
    std::string text;
    text.reserve(label.size());
    // The cast keeps bytes from 0x80 up from turning negative where char is signed: 0xE9 must be
    // looked up as 233, not -23.
    for (const char byte : label)
        appendUtf8(text, windows1252ToUnicode(static_cast<unsigned char>(byte)));
    return text;
}

std::variant<std::string, char32_t> labelFromUtf8(std::string_view text)
{
    constexpr char32_t kReplacement = 0xFFFD;
    std::string label;
    label.reserve(text.size());
    // Ends because takeUtf8 removes the character it returns from the front of text.
    while (!text.empty()) {
        const std::optional<char32_t> character = takeUtf8(text);
        if (!character)
            return kReplacement;
        const std::optional<unsigned char> byte = unicodeToWindows1252(*character);
        if (!byte)
            return *character;
        label += static_cast<char>(*byte);
    }
    return label;
}

std::string unmappableLabelText(std::string_view text, char32_t character)
{
    char codePoint[16];
    // Pads to at least four digits, so 0xE9 becomes U+00E9. Even eight digits with "U+" and the
    // final zero take 11 of the 16 bytes.
    std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(character));
    return "the label \"" + terminalText(quotedLabel(text)) + "\" holds " + codePoint
        + ", which a polygon file cannot hold (its labels are Windows-1252)";
}

} // namespace quorvel
