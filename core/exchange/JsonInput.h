#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// What a format's reader does with the values of a JSON text, handed over in
// the text's order as they are read (no document is built: a file of 100,000
// polygons is read in one pass over its bytes, keeping only the polygon being
// read). A container's start says whether to go into it: when it answers
// false, nothing inside it is handed over, nor its end.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual bool startObject() = 0;
    // The name of the object member whose value comes next.
    virtual void key(std::string_view name) = 0;
    virtual void endObject() = 0;
    virtual bool startArray() = 0;
    virtual void endArray() = 0;
    // Every other value: a string (UTF-8, well-formed), a number (the double
    // nearest it: beyond a double's range the infinity of its sign, below its
    // least value the zero of its sign), true or false, null. Numbers inside a
    // container the format skips are only checked as JSON.
    virtual void string(std::string_view text) = 0;
    virtual void number(double value) = 0;
    virtual void boolean(bool value) = 0;
    virtual void null() = 0;
};

// Thrown by a JsonEvents method for a value the format does not allow there;
// readJson tells where it lies.
class JsonContentError : public std::runtime_error {
public:
    explicit JsonContentError(const std::string& message) : std::runtime_error(message) {}
};

// The most arrays and objects readJson takes nested in one another: far more
// than any of the formats needs (they nest at most 7 deep) and than a call stack
// could hold, yet the reader, which keeps its nesting on the heap at 8 bytes
// a level, then needs at most 8 MiB for it, whatever the text holds.
inline constexpr std::size_t kMostJsonDepth = std::size_t{1} << 20;

// Reads text as JSON (RFC 8259; a UTF-8 byte-order mark at the start is
// skipped) by RapidJSON's reader, handing every value to events. Fails with
// "Bad JSON in <file> at line L, column C: <the parser's message>" for text
// that is not JSON (also for strings that are not well-formed UTF-8), and
// with "Bad JSON in <file> at line L, column C: More than 1048576 arrays and
// objects nested in one another." at the container that goes past
// kMostJsonDepth; with "<file>, line L, column C: <message>" for a
// JsonContentError, at the place the reader had reached. Columns count
// characters from 1.
void readJson(std::string_view text, const std::string& file, JsonEvents& events);

// The pixel a JSON coordinate lies in: the number rounded down, so that a
// point anywhere in a pixel (LabelMe keeps fractions) is that pixel, and a
// whole number is itself. Nothing when that is outside the coordinates the
// editor reads back, kLeastCoordinate to kMostCoordinate.
std::optional<std::int32_t> pixelCoordinate(double value) noexcept;

} // namespace quorvel
