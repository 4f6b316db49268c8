#pragma once

// Small metafiles written byte by byte for the tests: an enhanced metafile
// whose frame maps one logical unit to one pixel, and a placeable Windows
// metafile, each with its records appended in order.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace quorvel::test {

class Bytes {
public:
    std::vector<std::uint8_t> data;

    Bytes& u8(std::uint32_t v)
    {
        data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& u16(std::uint32_t v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& i16(std::int32_t v) { return u16(static_cast<std::uint32_t>(v) & 0xFFFF); }
    Bytes& f32(float v)
    {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        return u32(bits);
    }
    void put32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

// 32-bit floats in the file's byte order, as XFORM records hold them.
inline std::vector<std::uint8_t> floats(std::initializer_list<float> values)
{
    Bytes b;
    for (float v : values)
        b.f32(v);
    return b.data;
}

// An enhanced metafile on a reference device of 100 pixels per 100 mm, so
// that a frame of (0, 0, 100 * n, 100 * n) is n pixels: played into an
// (n + 1)-pixel raster, one logical unit of MM_TEXT is one pixel.
class EmfBuilder {
public:
    explicit EmfBuilder(std::int32_t frameRight = 900, std::int32_t frameBottom = 900, std::uint16_t handles = 16)
    {
        b_.u32(1).u32(88);                                   // EMR_HEADER, size
        b_.i32(0).i32(0).i32(frameRight / 100).i32(frameBottom / 100); // bounds
        b_.i32(0).i32(0).i32(frameRight).i32(frameBottom);   // frame, .01 mm
        b_.u32(0x464D4520).u32(0x10000);                     // signature, version
        b_.u32(0).u32(0).u16(handles).u16(0);                // bytes, records, handles
        b_.u32(0).u32(0).u32(0);                             // description, palette
        b_.i32(100).i32(100).i32(100).i32(100);              // device pixels, millimetres
    }

    // A record of this type with these 32-bit parameters.
    EmfBuilder& record(std::uint32_t type, std::initializer_list<std::int32_t> params)
    {
        b_.u32(type).u32(8 + 4 * static_cast<std::uint32_t>(params.size()));
        for (std::int32_t p : params)
            b_.i32(p);
        return *this;
    }
    // A record whose parameter bytes are given whole.
    EmfBuilder& raw(std::uint32_t type, const std::vector<std::uint8_t>& params)
    {
        b_.u32(type).u32(8 + static_cast<std::uint32_t>(params.size()));
        b_.data.insert(b_.data.end(), params.begin(), params.end());
        return *this;
    }
    std::vector<std::uint8_t> finish()
    {
        record(14, {0, 16, 20}); // EMR_EOF
        b_.put32(48, static_cast<std::uint32_t>(b_.data.size()));
        return b_.data;
    }
    Bytes& bytes() { return b_; }

private:
    Bytes b_;
};

// A placeable Windows metafile whose bounding box is (0, 0, right, bottom) at
// the given units per inch.
class WmfBuilder {
public:
    explicit WmfBuilder(std::int16_t right = 9, std::int16_t bottom = 9, std::uint16_t unitsPerInch = 96,
                        std::uint16_t objects = 8)
    {
        b_.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(right).i16(bottom).u16(unitsPerInch).u32(0);
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 20; i += 2)
            checksum ^= static_cast<std::uint16_t>(b_.data[i] | b_.data[i + 1] << 8);
        b_.u16(checksum);
        b_.u16(1).u16(9).u16(0x300).u32(0).u16(objects).u32(0).u16(0);
    }
    // A record with these 16-bit parameters, in the order the file stores them.
    WmfBuilder& record(std::uint16_t function, std::initializer_list<std::int32_t> words)
    {
        b_.u32(3 + static_cast<std::uint32_t>(words.size())).u16(function);
        for (std::int32_t w : words)
            b_.i16(w);
        return *this;
    }
    std::vector<std::uint8_t> finish()
    {
        record(0, {});
        return b_.data;
    }
    Bytes& bytes() { return b_; }

private:
    Bytes b_;
};

} // namespace quorvel::test
