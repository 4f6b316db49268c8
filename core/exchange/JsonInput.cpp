#include "core/exchange/JsonInput.h"

#include "core/exchange/TracedPolygons.h"
#include "store/Failure.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <locale.h> // newlocale, POSIX
#include <system_error>

namespace quorvel {

namespace {

// The double nearest a number of JSON text, as IEEE arithmetic rounds: beyond
// a double's range the infinity of its sign, below its least value the zero of
// its sign. text, whose grammar the reader has checked, ends in a NUL.
double jsonNumberValue(const char* text, std::size_t length)
{
    // Coordinates are mostly whole numbers, which an integer reads several
    // times faster than a double.
    std::int64_t whole = 0;
    const std::from_chars_result read = std::from_chars(text, text + length, whole);
    if (read.ec == std::errc() && read.ptr == text + length)
        return static_cast<double>(whole);
    double value = 0;
    if (std::from_chars(text, text + length, value).ec == std::errc::result_out_of_range) {
        // from_chars then leaves the value as it was; strtod in the C locale
        // (whose decimal point JSON's is) tells which way it is out of range.
        static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        value = strtod_l(text, nullptr, cLocale);
    }
    return value;
}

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
    // Numbers come as their text (kParseNumbersAsStringsFlag), never as
    // RapidJSON's own values, whose conversion overflows on long fractions and
    // large negative exponents and then reads outside its table of powers of
    // ten; the reader still checks each number's grammar.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar([&] { events_.number(jsonNumberValue(text, length)); });
    }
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

    // Whether the reader stopped at a container nested too deep.
    bool tooDeep() const noexcept { return depth_ > kMostJsonDepth; }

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
        if (++depth_ > kMostJsonDepth)
            return false;
        if (skipping_ > 0 || !enter())
            ++skipping_;
        return true;
    }
    template <typename Pass>
    bool end(Pass pass)
    {
        --depth_;
        if (skipping_ > 0)
            --skipping_;
        else
            pass();
        return true;
    }

    JsonEvents& events_;
    std::size_t depth_ = 0;    // containers open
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
        constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag
            | rapidjson::kParseNumbersAsStringsFlag;
        result = reader.Parse<kFlags>(stream, adapter);
    } catch (const JsonContentError& error) {
        throw Failure(file + ", " + placeOf(text, start + stream.Tell()) + ": " + error.what());
    }
    if (result.IsError()) {
        const std::string why = adapter.tooDeep()
            ? "More than " + std::to_string(kMostJsonDepth) + " arrays and objects nested in one another."
            : rapidjson::GetParseError_En(result.Code());
        throw Failure("Bad JSON in " + file + " at " + placeOf(text, start + result.Offset()) + ": " + why);
    }
}

std::optional<std::int32_t> pixelCoordinate(double value) noexcept
{
    const double pixel = std::floor(value);
    if (!(pixel >= kLeastCoordinate && pixel <= kMostCoordinate))
        return std::nullopt;
    return static_cast<std::int32_t>(pixel);
}

} // namespace quorvel
