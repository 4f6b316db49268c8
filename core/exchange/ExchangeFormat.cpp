#include "core/exchange/ExchangeFormat.h"

#include "core/pictures/PictureFormats.h"

#include <array>
#include <cctype>
#include <string>

namespace quorvel {

namespace {

struct FormatEntry {
    ExchangeFormat format;
    std::string_view name;
    std::string_view extension; // empty when only named
};

// Names and extensions must be in lower case here, since they are compared with lower-cased input.
// "json" belongs to LabelMe alone, so COCO's extension stays empty.
constexpr std::array<FormatEntry, 5> kFormats{{
    {ExchangeFormat::Plg, "plg", "plg"},
    {ExchangeFormat::LabelMe, "labelme", "json"},
    {ExchangeFormat::Coco, "coco", ""},
    {ExchangeFormat::GeoJson, "geojson", "geojson"},
    {ExchangeFormat::Svg, "svg", "svg"},
}};

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have; hence
    // the cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

std::optional<ExchangeFormat> formatNamed(std::string_view name)
{
    const std::string lower = lowerCase(name);
    for (const FormatEntry& entry : kFormats)
        if (entry.name == lower)
            return entry.format;
    return std::nullopt;
}

std::optional<ExchangeFormat> formatOfFile(std::string_view fileName)
{
    const std::string extension = lowerCase(fileExtension(fileName));
    // Without the emptiness test a file with an empty extension would equal COCO's row and be
    // taken for COCO.
    for (const FormatEntry& entry : kFormats)
        if (!entry.extension.empty() && entry.extension == extension)
            return entry.format;
    return std::nullopt;
}

std::string_view formatName(ExchangeFormat format)
{
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format)
            return entry.name;
    return {};
}

bool isReadable(ExchangeFormat format)
{
    return format == ExchangeFormat::Plg || format == ExchangeFormat::LabelMe || format == ExchangeFormat::GeoJson;
}

bool takesPicture(ExchangeFormat format)
{
    return format == ExchangeFormat::LabelMe || format == ExchangeFormat::Coco || format == ExchangeFormat::Svg;
}

bool needsPicture(ExchangeFormat format) { return format == ExchangeFormat::Coco; }

} // namespace quorvel
