/*
 * Gives the record numbers of both metafile kinds as unscoped enumerations, each in its own
 * namespace because names such as Polygon and SaveDc occur in both with different values. The
 * enumerators convert to integers without a cast, so they serve as case labels, compare with the
 * number read from a record and fill the integer columns of the state table.
 */
#pragma once

#include <cstdint>

namespace quorvel {

// Record types of an enhanced metafile (EMR_*).
namespace Emr {
// As wide as EmfRecord::type, which is read straight from the record. The numbers have gaps (16,
// 23 and 28, for example), so a record can hold a type that has no name here.
enum : std::uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6, PolyPolyline = 7,
    PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11, SetViewportOrgEx = 12,
    SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19,
    SetRop2 = 20, SetStretchBltMode = 21, SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25,
    OffsetClipRgn = 26, MoveToEx = 27, ExcludeClipRect = 29, IntersectClipRect = 30, ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32, SaveDc = 33, RestoreDc = 34, SetWorldTransform = 35, ModifyWorldTransform = 36,
    SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39, DeleteObject = 40, AngleArc = 41, Ellipse = 42,
    Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47, CreatePalette = 49, LineTo = 54, ArcTo = 55,
    PolyDraw = 56, SetArcDirection = 57, SetMiterLimit = 58, BeginPath = 59, EndPath = 60, CloseFigure = 61,
    FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64, FlattenPath = 65, WidenPath = 66, SelectClipPath = 67,
    AbortPath = 68, FillRgn = 71, FrameRgn = 72, InvertRgn = 73, PaintRgn = 74, ExtSelectClipRgn = 75, BitBlt = 76,
    StretchBlt = 77, SetDiBitsToDevice = 80, StretchDiBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutA = 83,
    ExtTextOutW = 84, PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89,
    PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93, CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95, SmallTextOut = 108, AlphaBlend = 114, TransparentBlt = 116, GradientFill = 118,
};
} // namespace Emr

// Function numbers of a Windows metafile's records (META_*): the low byte
// names the function, the high byte is the usual size of its parameters.
namespace Wmr {
// As wide as WmfRecord::function. The high byte matters as well as the low one: wmfBitmapRecord
// takes a record of exactly that byte plus 3 words to have no bitmap, which for DibBitBlt (0x0940)
// is 9 + 3 = 12 words.
enum : std::uint16_t {
    Eof = 0x0000, SetBkColor = 0x0201, SetBkMode = 0x0102, SetMapMode = 0x0103, SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106, SetStretchBltMode = 0x0107, SetTextColor = 0x0209, SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C, SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410, OffsetViewportOrg = 0x0211, ScaleViewportExt = 0x0412, LineTo = 0x0213,
    MoveTo = 0x0214, ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Arc = 0x0817, Ellipse = 0x0418,
    Pie = 0x081A, Rectangle = 0x041B, RoundRect = 0x061C, PatBlt = 0x061D, SaveDc = 0x001E, SetPixel = 0x041F,
    OffsetClipRgn = 0x0220, TextOut = 0x0521, BitBlt = 0x0922, StretchBlt = 0x0B23, Polygon = 0x0324,
    Polyline = 0x0325, RestoreDc = 0x0127, FillRegion = 0x0228, FrameRegion = 0x0429, InvertRegion = 0x012A,
    PaintRegion = 0x012B, SelectClipRegion = 0x012C, SelectObject = 0x012D, SetTextAlign = 0x012E, Chord = 0x0830,
    // DibBitBlt and DibStretchBlt share the field layouts of BitBlt and StretchBlt in readBlit,
    // but a bitmap is decoded just for the Dib forms.
    ExtTextOut = 0x0A32, SetDibToDev = 0x0D33, PolyPolygon = 0x0538, DibBitBlt = 0x0940, DibStretchBlt = 0x0B41,
    DibCreatePatternBrush = 0x0142, StretchDib = 0x0F43, DeleteObject = 0x01F0, CreatePalette = 0x00F7,
    // CreateBitmapIndirect and CreateBitmap have no case in wmfCreateObject; its default adds a
    // GdiOther for such functions, which keeps the slot numbers of later objects right.
    CreatePatternBrush = 0x01F9, CreatePenIndirect = 0x02FA, CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC, CreateBitmapIndirect = 0x02FD, CreateBitmap = 0x06FE, CreateRegion = 0x06FF,
};
} // namespace Wmr

} // namespace quorvel
