#pragma once

#include "core/raster/Color.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace quorvel {

// Pen styles: the low nibble is the dash style, then end cap, join and type.
namespace PenStyle {
inline constexpr std::uint32_t Solid = 0;
inline constexpr std::uint32_t Dash = 1;
inline constexpr std::uint32_t Dot = 2;
inline constexpr std::uint32_t DashDot = 3;
inline constexpr std::uint32_t DashDotDot = 4;
inline constexpr std::uint32_t Null = 5;
inline constexpr std::uint32_t InsideFrame = 6;
inline constexpr std::uint32_t UserStyle = 7;
inline constexpr std::uint32_t Alternate = 8;
inline constexpr std::uint32_t StyleMask = 0x0000000F;
inline constexpr std::uint32_t EndCapRound = 0x00000000;
inline constexpr std::uint32_t EndCapSquare = 0x00000100;
inline constexpr std::uint32_t EndCapFlat = 0x00000200;
inline constexpr std::uint32_t EndCapMask = 0x00000F00;
inline constexpr std::uint32_t JoinRound = 0x00000000;
inline constexpr std::uint32_t JoinBevel = 0x00001000;
inline constexpr std::uint32_t JoinMiter = 0x00002000;
inline constexpr std::uint32_t JoinMask = 0x0000F000;
inline constexpr std::uint32_t Geometric = 0x00010000;
} // namespace PenStyle

// Where a pen or brush takes its colour when it draws: its own colour, or the
// text or background colour of the device context at that moment.
enum class ColorSource { Own, Text, Background };

enum class BrushStyle { Solid, Null, Hatched, Pattern };

struct GdiBrush {
    BrushStyle style = BrushStyle::Solid;
    TColor color = clWhite;
    ColorSource colorSource = ColorSource::Own;
    std::uint32_t hatch = 0;
    // Pattern brushes: the pattern's pixels. A monochrome pattern paints its
    // set bits in the text colour and the others in the background colour.
    std::shared_ptr<const QImage> pattern;
    bool monochrome = false;
};

struct GdiPen {
    std::uint32_t style = PenStyle::Solid;
    // In logical units; 0 is one pixel whatever the mapping.
    double width = 0;
    TColor color = clBlack;
    ColorSource colorSource = ColorSource::Own;
    // Cosmetic pens are one pixel wide whatever their width says.
    bool cosmetic = false;
    // Dash and gap lengths of a user style, in logical units (geometric) or
    // pixels (cosmetic).
    std::vector<double> userDashes;
    // A geometric pen's hatched or pattern brush, which its lines are
    // painted with instead of its colour (a hatch inks in the pen's colour).
    std::optional<GdiBrush> brush;
};

struct GdiFont {
    std::int32_t height = 0; // negative: em height, positive: cell height
    std::int32_t width = 0;
    std::int32_t escapement = 0; // tenths of a degree, anticlockwise
    std::int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    QString face;
};

struct GdiPalette {
    std::vector<TColor> entries;
};

// A region as a Windows metafile creates it, in logical units.
struct GdiRegion {
    QRegion region;
};

// A placeholder for objects that take a slot but are never drawn with
// (bitmaps of old records, colour spaces).
struct GdiOther {};

using GdiObject = std::variant<GdiPen, GdiBrush, GdiFont, GdiPalette, GdiRegion, GdiOther>;

// The handle table of a playback. An enhanced metafile names the slot of each
// object it creates; a Windows metafile puts each new object in the lowest
// free slot. Slots beyond the table's size are refused, so a lying handle can
// neither grow the table without bound nor reach outside it.
class ObjectTable {
public:
    static constexpr std::size_t kMaxSlots = 65536;

    explicit ObjectTable(std::size_t count) : slots_(count < kMaxSlots ? count : kMaxSlots) {}

    bool put(std::uint32_t index, GdiObject object)
    {
        if (index >= slots_.size())
            return false;
        slots_[index] = std::make_unique<GdiObject>(std::move(object));
        return true;
    }
    // The lowest free slot, as Windows metafiles number their objects; false
    // when the table is full. Freed slots are kept in order so that a file of
    // many creates and deletes costs no scan of the table.
    bool add(GdiObject object)
    {
        std::size_t index = nextUnused_;
        if (!freed_.empty()) {
            index = *freed_.begin();
            freed_.erase(freed_.begin());
        } else if (nextUnused_ < slots_.size()) {
            ++nextUnused_;
        } else {
            return false;
        }
        slots_[index] = std::make_unique<GdiObject>(std::move(object));
        return true;
    }
    const GdiObject* get(std::uint32_t index) const { return index < slots_.size() ? slots_[index].get() : nullptr; }
    void remove(std::uint32_t index)
    {
        if (index >= slots_.size() || !slots_[index])
            return;
        slots_[index].reset();
        if (index < nextUnused_)
            freed_.insert(index);
    }

private:
    std::vector<std::unique_ptr<GdiObject>> slots_;
    // For add(): every slot from nextUnused_ on is free, and freed_ holds the
    // free ones below it.
    std::size_t nextUnused_ = 0;
    std::set<std::size_t> freed_;
};

} // namespace quorvel
