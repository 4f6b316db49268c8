#include "store/format/QuotedLabel.h"

#include "store/format/Utf8.h"

namespace quorvel {

namespace {

constexpr std::string_view kUtf8Ellipsis = "\xE2\x80\xA6";
constexpr std::string_view kWindows1252Ellipsis = "\x85";

} // namespace

std::string quotedLabel(std::string_view label)
{
    if (label.size() <= kMaxQuotedCharacters)
        return std::string(label);
    if (!isUtf8(label))
        return std::string(label.substr(0, kMaxQuotedCharacters)).append(kWindows1252Ellipsis);
    std::string_view rest = label;
    for (std::size_t count = 0; count < kMaxQuotedCharacters && !rest.empty(); ++count)
        takeUtf8(rest);
    if (rest.empty())
        return std::string(label);
    return std::string(label.substr(0, label.size() - rest.size())).append(kUtf8Ellipsis);
}

} // namespace quorvel
