#include "core/metafile/device/TextDecoding.h"

#include <iconv.h>

#include <array>

namespace quorvel {

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of the page is Latin-1. Unused
// places keep their byte value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252(std::uint8_t c) { return c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : char16_t(c); }

// The code page of a font character set, and whether it has double-byte
// characters; nothing for the sets read as 1252 or kept as bytes.
struct CodePage {
    const char* name = nullptr;
    bool doubleByte = false;
};

CodePage codePageOf(std::uint8_t charSet)
{
    switch (charSet) {
    case 77: return {"MACINTOSH", false};
    case 128: return {"CP932", true};
    case 129: return {"CP949", true};
    case 130: return {"JOHAB", true};
    case 134: return {"CP936", true};
    case 136: return {"CP950", true};
    case 161: return {"CP1253", false};
    case 162: return {"CP1254", false};
    case 163: return {"CP1258", false};
    case 177: return {"CP1255", false};
    case 178: return {"CP1256", false};
    case 186: return {"CP1257", false};
    case 204: return {"CP1251", false};
    case 222: return {"CP874", false};
    case 238: return {"CP1250", false};
    case 255: return {"CP437", false};
    default: return {};
    }
}

bool isLeadByte(std::uint8_t charSet, std::uint8_t c)
{
    if (charSet == 128)
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return c >= 0x81 && c <= 0xFE;
}

// One character's bytes through an open converter; U+FFFD when it has none.
std::u16string convert(iconv_t converter, const char* bytes, std::size_t count)
{
    std::array<char16_t, 8> out{};
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = count;
    char* outPointer = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &outPointer, &outLeft) == std::size_t(-1) || inLeft != 0)
        return u"\uFFFD";
    return std::u16string(out.data(), (sizeof out - outLeft) / 2);
}

} // namespace

std::u16string utf16Text(ByteView bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes.u16(i)));
    return text;
}

DecodedText decodeCharSetText(const std::string& bytes, std::uint8_t charSet, const std::vector<double>& advances)
{
    DecodedText result;
    const auto advanceOf = [&](std::size_t i) { return i < advances.size() ? advances[i] : 0.0; };
    const CodePage page = codePageOf(charSet);
    iconv_t converter = page.name ? iconv_open("UTF-16LE", page.name) : iconv_t(-1);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        std::size_t count = 1;
        std::u16string unit;
        if (converter == iconv_t(-1)) {
            unit.push_back(charSet == 2 ? char16_t(c) : windows1252(c)); // the symbol set keeps its bytes
        } else {
            if (page.doubleByte && isLeadByte(charSet, c) && i + 1 < bytes.size())
                count = 2;
            unit = convert(converter, bytes.data() + i, count);
        }
        double advance = 0;
        for (std::size_t k = 0; k < count; ++k)
            advance += advanceOf(i + k);
        for (std::size_t k = 0; k < unit.size(); ++k) {
            result.text.push_back(unit[k]);
            if (!advances.empty())
                result.advances.push_back(k == 0 ? advance : 0.0);
        }
        i += count;
    }
    if (converter != iconv_t(-1))
        iconv_close(converter);
    return result;
}

} // namespace quorvel
