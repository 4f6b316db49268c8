#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The text the failure report shows for a failure's message: a full stop is
// appended when the message is not empty and its last character's code is
// above that of the full stop (46), so "Cannot open file x.bmp" gets one and
// "Unknown picture file extension (.png)" does not.
std::string failureReportText(std::string_view message);

// text as a terminal may show it: UTF-8 with every control character written
// as an escape (\xNN for C0 and DEL, \u00NN for C1), so that bytes a label
// brings in cannot move the cursor, clear the screen or end the line. Text
// that is not well-formed UTF-8 is read as Windows-1252, as the failure report
// reads it.
std::string terminalText(std::string_view text);

} // namespace quorvel
