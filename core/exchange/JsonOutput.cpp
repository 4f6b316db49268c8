/*
 * Turns a label's Windows-1252 bytes into UTF-8 before they are written, as JSON text must be
 * Unicode.
 */
#include "core/exchange/JsonOutput.h"

#include "core/exchange/LabelText.h"

#include <string>

namespace quorvel {

void writeJsonLabel(JsonWriter& writer, std::string_view label) { writeJsonText(writer, labelAsUtf8(label)); }

} // namespace quorvel
