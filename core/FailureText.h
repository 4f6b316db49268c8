#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The text the failure report shows for a failure's message: a full stop is
// appended when the message is not empty and its last character's code is
// above that of the full stop (46), so "Cannot open file x.bmp" gets one and
// "Unknown picture file extension (.png)" does not.
std::string failureReportText(std::string_view message);

} // namespace quorvel
