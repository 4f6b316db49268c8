#include "core/file/FailureText.h"

#include "store/format/Utf8.h"
#include "store/format/Windows1252.h"

#include <cstdio>

namespace quorvel {

std::string failureReportText(std::string_view message)
{
    std::string text(message);
    // Compared as a byte: the last byte of a UTF-8 letter is above 46 too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

namespace {

void appendPrintable(std::string& out, char32_t character)
{
    const bool c0 = character < 0x20 || character == 0x7F;
    const bool c1 = character >= 0x80 && character < 0xA0;
    if (!c0 && !c1) {
        appendUtf8(out, character);
        return;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, c0 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(character));
    out += escape;
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    if (isUtf8(text)) {
        while (const std::optional<char32_t> character = takeUtf8(text))
            appendPrintable(out, *character);
        return out;
    }
    for (const char byte : text)
        appendPrintable(out, windows1252ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

} // namespace quorvel
