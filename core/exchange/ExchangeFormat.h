#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// The file formats polygons convert between.
enum class ExchangeFormat { Plg, LabelMe, Coco, GeoJson, Svg };

// The format of a name as given to --from and --to ("plg", "labelme", "coco",
// "geojson", "svg"), in any case.
std::optional<ExchangeFormat> formatNamed(std::string_view name);

// The format a file's extension stands for, in any case: .plg, .json
// (LabelMe), .geojson, .svg. COCO is JSON too and is only named.
std::optional<ExchangeFormat> formatOfFile(std::string_view fileName);

std::string_view formatName(ExchangeFormat format);

// Whether files of the format are read; every format is written.
bool isReadable(ExchangeFormat format);

// Whether the written format names the picture the polygons lie on (LabelMe,
// COCO) or shows it (SVG); COCO cannot do without it.
bool takesPicture(ExchangeFormat format);
bool needsPicture(ExchangeFormat format);

} // namespace quorvel
