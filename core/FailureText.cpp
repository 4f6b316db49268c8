#include "core/FailureText.h"

namespace quorvel {

std::string failureReportText(std::string_view message)
{
    std::string text(message);
    // Compared as a byte: the last byte of a UTF-8 letter is above 46 too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace quorvel
