#pragma once

#include "core/exchange/OutputPieces.h"
#include "store/format/Point.h"

#include <rapidjson/prettywriter.h>

#include <string_view>

namespace quorvel {

// RapidJSON's writer over an output's pieces. Every JSON file written here
// has one layout (layOutJson): two-space indents, an object's members a line
// each, and each array on one line, so that a polygon's corners stay together.
using JsonWriter = rapidjson::PrettyWriter<OutputPieces>;

inline void layOutJson(JsonWriter& writer)
{
    writer.SetIndent(' ', 2);
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
}

// UTF-8 text as a JSON string.
inline void writeJsonText(JsonWriter& writer, std::string_view utf8)
{
    writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// A label (Windows-1252 bytes) as a JSON string.
void writeJsonLabel(JsonWriter& writer, std::string_view label);

// A corner as [x, y].
inline void writeJsonCorner(JsonWriter& writer, TPoint corner)
{
    writer.StartArray();
    writer.Int(corner.X);
    writer.Int(corner.Y);
    writer.EndArray();
}

} // namespace quorvel
