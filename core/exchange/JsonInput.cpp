#include "core/exchange/JsonInput.h"

#include "core/exchange/TracedPolygons.h"
#include "store/Failure.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstddef>

namespace quorvel {

namespace {

// RapidJSON's reader calls these; they pass each value on to the format's
// events, leaving out containers the format skips.
class SaxAdapter {
public:
    explicit SaxAdapter(JsonEvents& events) : events_(events) {}

    bool Null()
    {
        return scalar([this] { events_.null(); });
    }
    bool Bool(bool value)
    {
        return scalar([&] { events_.boolean(value); });
    }
    bool Int(int value) { return Double(value); }
    bool Uint(unsigned value) { return Double(value); }
    // Beyond 2^53 a double is not exact, but such a number is far outside
    // any coordinate and is refused as one anyway.
    bool Int64(std::int64_t value) { return Double(static_cast<double>(value)); }
    bool Uint64(std::uint64_t value) { return Double(static_cast<double>(value)); }
    bool Double(double value)
    {
        return scalar([&] { events_.number(value); });
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; } // only with kParseNumbersAsStringsFlag
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar([&] { events_.string({text, length}); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (skipping_ == 0)
            events_.key({text, length});
        return true;
    }
    bool StartObject()
    {
        return start([this] { return events_.startObject(); });
    }
    bool EndObject(rapidjson::SizeType)
    {
        return end([this] { events_.endObject(); });
    }
    bool StartArray()
    {
        return start([this] { return events_.startArray(); });
    }
    bool EndArray(rapidjson::SizeType)
    {
        return end([this] { events_.endArray(); });
    }

private:
    template <typename Pass>
    bool scalar(Pass pass)
    {
        if (skipping_ == 0)
            pass();
        return true;
    }
    template <typename Enter>
    bool start(Enter enter)
    {
        if (skipping_ > 0 || !enter())
            ++skipping_;
        return true;
    }
    template <typename Pass>
    bool end(Pass pass)
    {
        if (skipping_ > 0)
            --skipping_;
        else
            pass();
        return true;
    }

    JsonEvents& events_;
    std::size_t skipping_ = 0; // containers open inside one the format skips
};

// "line L, column C" of the byte at offset: lines end at LF, and a column
// counts the characters before it (UTF-8 continuation bytes do not count).
std::string placeOf(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

void readJson(std::string_view text, const std::string& file, JsonEvents& events)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    rapidjson::MemoryStream stream(text.data() + start, text.size() - start);
    rapidjson::Reader reader;
    SaxAdapter adapter(events);
    rapidjson::ParseResult result;
    try {
        result = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream, adapter);
    } catch (const JsonContentError& error) {
        throw Failure(file + ", " + placeOf(text, start + stream.Tell()) + ": " + error.what());
    }
    if (result.IsError())
        throw Failure("Bad JSON in " + file + " at " + placeOf(text, start + result.Offset()) + ": "
                      + rapidjson::GetParseError_En(result.Code()));
}

std::optional<std::int32_t> pixelCoordinate(double value) noexcept
{
    const double pixel = std::floor(value);
    if (!(pixel >= kLeastCoordinate && pixel <= kMostCoordinate))
        return std::nullopt;
    return static_cast<std::int32_t>(pixel);
}

} // namespace quorvel
