// The device-context records of both metafile kinds that set one field from
// one value: one table row each, read the same way by both players.
#include "core/metafile/records/StateRecords.h"

#include "core/metafile/device/Gdi.h"
#include "core/metafile/records/RecordIndex.h"
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

// The field a record sets.
enum class DcField : std::uint8_t {
    TextColor,
    BkColor,
    BkMode,
    PolyFillMode,
    Rop2,
    StretchBltMode,
    TextAlign,
    MapMode,
    ArcDirection,
    MiterLimit,
    WindowOrg,
    WindowExt,
    ViewportOrg,
    ViewportExt,
    WindowOrgOffset,
    ViewportOrgOffset,
    BrushOrigin,
    CurrentPosition,
    ClipOffset,
    SavedState,
    ClipPath,
    WorldTransform,
};

// How a record holds its value, and so how many bytes it needs.
enum class Value : std::uint8_t {
    None,       // no record of this metafile kind sets the field
    U16,        // a 16-bit word
    I16,        // a 16-bit signed word
    I32,        // a 32-bit signed integer
    U32,        // a 32-bit unsigned integer
    IntOrFloat, // 32 bits: an integer below 0x10000, else a float, as writers differ
    PointL,     // x, then y, 32-bit signed each
    PointYX16,  // y, then x, 16-bit signed each
    XForm,      // an XFORM: six floats
};

// The numbers a field takes, from low to high; a record with any other is
// ignored. A point's or a transform's numbers are all taken.
struct Accepts {
    double low;
    double high;
};
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr Accepts kAny{-kInfinity, kInfinity};

struct StateRecord {
    DcField field;
    Accepts accepts;
    // The EMF record, its value 8 bytes in (after its type and size).
    std::uint32_t emfType;
    Value emfValue;
    // The WMF record, its value in its first parameters.
    std::uint32_t wmfFunction;
    Value wmfValue;
};

constexpr std::uint32_t kNo = RecordIndex::kNoType;

// The map mode, the extents, the saved state's level, the clipping mode and
// the world transform are checked by Gdi itself, as for other callers.
// clang-format off
constexpr StateRecord kStateRecords[] = {
    // field set                 accepts        EMF record              its value          WMF record              its value
    {DcField::TextColor,         kAny,          Emr::SetTextColor,      Value::U32,        Wmr::SetTextColor,      Value::U32},
    {DcField::BkColor,           kAny,          Emr::SetBkColor,        Value::U32,        Wmr::SetBkColor,        Value::U32},
    {DcField::BkMode,            {1, 2},        Emr::SetBkMode,         Value::I32,        Wmr::SetBkMode,         Value::U16},
    {DcField::PolyFillMode,      {1, 2},        Emr::SetPolyFillMode,   Value::I32,        Wmr::SetPolyFillMode,   Value::U16},
    {DcField::Rop2,              {1, 16},       Emr::SetRop2,           Value::I32,        Wmr::SetRop2,           Value::U16},
    {DcField::StretchBltMode,    kAny,          Emr::SetStretchBltMode, Value::I32,        Wmr::SetStretchBltMode, Value::U16},
    {DcField::TextAlign,         kAny,          Emr::SetTextAlign,      Value::U32,        Wmr::SetTextAlign,      Value::U16},
    {DcField::MapMode,           kAny,          Emr::SetMapMode,        Value::I32,        Wmr::SetMapMode,        Value::U16},
    {DcField::ArcDirection,      kAny,          Emr::SetArcDirection,   Value::U32,        kNo,                    Value::None},
    {DcField::MiterLimit,        {1, std::numeric_limits<double>::max()},
                                                Emr::SetMiterLimit,     Value::IntOrFloat, kNo,                    Value::None},
    {DcField::WindowOrg,         kAny,          Emr::SetWindowOrgEx,    Value::PointL,     Wmr::SetWindowOrg,      Value::PointYX16},
    {DcField::WindowExt,         kAny,          Emr::SetWindowExtEx,    Value::PointL,     Wmr::SetWindowExt,      Value::PointYX16},
    {DcField::ViewportOrg,       kAny,          Emr::SetViewportOrgEx,  Value::PointL,     Wmr::SetViewportOrg,    Value::PointYX16},
    {DcField::ViewportExt,       kAny,          Emr::SetViewportExtEx,  Value::PointL,     Wmr::SetViewportExt,    Value::PointYX16},
    {DcField::WindowOrgOffset,   kAny,          kNo,                    Value::None,       Wmr::OffsetWindowOrg,   Value::PointYX16},
    {DcField::ViewportOrgOffset, kAny,          kNo,                    Value::None,       Wmr::OffsetViewportOrg, Value::PointYX16},
    {DcField::BrushOrigin,       kAny,          Emr::SetBrushOrgEx,     Value::PointL,     kNo,                    Value::None},
    {DcField::CurrentPosition,   kAny,          Emr::MoveToEx,          Value::PointL,     Wmr::MoveTo,            Value::PointYX16},
    {DcField::ClipOffset,        kAny,          Emr::OffsetClipRgn,     Value::PointL,     Wmr::OffsetClipRgn,     Value::PointYX16},
    {DcField::SavedState,        kAny,          Emr::RestoreDc,         Value::I32,        Wmr::RestoreDc,         Value::I16},
    {DcField::ClipPath,          kAny,          Emr::SelectClipPath,    Value::I32,        kNo,                    Value::None},
    {DcField::WorldTransform,    kAny,          Emr::SetWorldTransform, Value::XForm,      kNo,                    Value::None},
};
// clang-format on

constexpr RecordIndex kEmfIndex(kStateRecords, [](const StateRecord& row) { return row.emfType; });
constexpr RecordIndex kWmfIndex(kStateRecords, [](const StateRecord& row) { return row.wmfFunction; });

// A value as read: a number (every integer the encodings hold is exact in a
// double), a point or a transform.
struct StateValue {
    double number = 0;
    QPointF point;
    QTransform transform;
};

StateValue readValue(const RecordView& r, std::size_t at, Value how)
{
    switch (how) {
    case Value::U16: return {double(r.u16(at)), {}, {}};
    case Value::I16: return {double(r.i16(at)), {}, {}};
    case Value::I32: return {double(r.i32(at)), {}, {}};
    case Value::U32: return {double(r.u32(at)), {}, {}};
    case Value::IntOrFloat: {
        const std::uint32_t bits = r.u32(at);
        return {bits < 0x10000 ? double(bits) : double(r.f32(at)), {}, {}};
    }
    case Value::PointL: return {0, QPointF(r.i32(at), r.i32(at + 4)), {}};
    case Value::PointYX16: return {0, QPointF(r.i16(at + 2), r.i16(at)), {}};
    case Value::XForm:
        return {
            0, {}, QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20))};
    case Value::None: break;
    }
    return {};
}

void setField(Gdi& gdi, DcField field, const StateValue& value)
{
    DcState& state = gdi.state();
    switch (field) {
    case DcField::TextColor: state.textColor = TColor(value.number) & 0xFFFFFF; break;
    case DcField::BkColor: state.bkColor = TColor(value.number) & 0xFFFFFF; break;
    case DcField::BkMode: state.bkMode = std::int32_t(value.number); break;
    case DcField::PolyFillMode: state.polyFillMode = std::int32_t(value.number); break;
    case DcField::Rop2: state.rop2 = std::int32_t(value.number); break;
    case DcField::StretchBltMode: state.stretchBltMode = std::int32_t(value.number); break;
    case DcField::TextAlign: state.textAlign = std::uint32_t(value.number); break;
    case DcField::MapMode: gdi.setMapMode(std::int32_t(value.number)); break;
    case DcField::ArcDirection: state.arcClockwise = value.number == 2; break;
    case DcField::MiterLimit: state.miterLimit = std::min(value.number, 1000.0); break;
    case DcField::WindowOrg: gdi.setWindowOrg(value.point); break;
    case DcField::WindowExt: gdi.setWindowExt(value.point); break;
    case DcField::ViewportOrg: gdi.setViewportOrg(value.point); break;
    case DcField::ViewportExt: gdi.setViewportExt(value.point); break;
    case DcField::WindowOrgOffset: gdi.offsetWindowOrg(value.point); break;
    case DcField::ViewportOrgOffset: gdi.offsetViewportOrg(value.point); break;
    case DcField::BrushOrigin: state.brushOrigin = value.point; break;
    case DcField::CurrentPosition: gdi.moveTo(value.point); break;
    case DcField::ClipOffset: gdi.offsetClipRegion(value.point); break;
    case DcField::SavedState: gdi.restoreDc(std::int32_t(value.number)); break;
    case DcField::ClipPath: gdi.selectClipPath(std::int32_t(value.number)); break;
    case DcField::WorldTransform: gdi.setWorldTransform(value.transform); break;
    }
}

// Plays the record if the index finds its type: its value in its first
// field, held as the row's column for this metafile kind (how) says.
template <class Record>
bool play(const RecordIndex& index, Value StateRecord::*how, const Record& record, Gdi& gdi)
{
    const std::uint8_t found = index.find(recordType(record));
    if (found == RecordIndex::kNone)
        return false;
    const StateRecord& row = kStateRecords[found];
    const RecordView& r = recordView(record);
    const StateValue value = readValue(r, firstField(record), row.*how);
    if (!r.isShort() && value.number >= row.accepts.low && value.number <= row.accepts.high)
        setField(gdi, row.field, value);
    return true;
}

} // namespace

bool playStateRecord(const EmfRecord& record, Gdi& gdi) { return play(kEmfIndex, &StateRecord::emfValue, record, gdi); }

bool playStateRecord(const WmfRecord& record, Gdi& gdi) { return play(kWmfIndex, &StateRecord::wmfValue, record, gdi); }

} // namespace quorvel
