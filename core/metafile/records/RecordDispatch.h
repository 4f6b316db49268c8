#pragma once

// How both players find what plays a record: the table of state records that
// they share (StateRecords.cpp), then each player's own table of handlers.
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"
#include "core/metafile/records/StateRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace quorvel {

class Gdi;

// Where a table's rows are found by record type, in one step: each row sits
// at the low byte of its type, which no two rows of one table share (both
// metafile kinds number their records so), and a row is found only by its
// whole type. Built at compile time: two rows on one byte do not compile.
class RecordIndex {
public:
    static constexpr std::uint8_t kNone = 0xFF;

    // rows: an array of rows; typeOf: a row's type, or kNoType for a row
    // that this index leaves out.
    template <class Row, std::size_t N, class TypeOf>
    constexpr RecordIndex(const Row (&rows)[N], TypeOf typeOf)
    {
        static_assert(N < kNone, "a table of this size needs wider slots");
        slots_.fill(kNone);
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint32_t type = typeOf(rows[i]);
            if (type == kNoType)
                continue;
            std::uint8_t& slot = slots_[type & 0xFF];
            if (slot != kNone)
                throw std::logic_error("two records of one table share their low byte");
            slot = static_cast<std::uint8_t>(i);
            types_[type & 0xFF] = type;
        }
    }

    // The row of a record type, or kNone.
    constexpr std::uint8_t find(std::uint32_t type) const noexcept
    {
        const std::uint8_t slot = slots_[type & 0xFF];
        return slot != kNone && types_[type & 0xFF] == type ? slot : kNone;
    }

    static constexpr std::uint32_t kNoType = 0xFFFFFFFF;

private:
    std::array<std::uint8_t, 256> slots_{};
    std::array<std::uint32_t, 256> types_{};
};

inline std::uint32_t recordType(const EmfRecord& record) { return record.type; }
inline std::uint32_t recordType(const WmfRecord& record) { return record.function; }
inline bool isEndOfFile(const EmfRecord& record) { return record.type == Emr::Eof; }
inline bool isEndOfFile(const WmfRecord& record) { return record.function == Wmr::Eof; }

inline const RecordView& recordView(const EmfRecord& record) { return record.view; }
inline const RecordView& recordView(const WmfRecord& record) { return record.params; }
// Where a record's first field is: after an EMF record's type and size, at a
// WMF record's first parameter.
inline std::size_t firstField(const EmfRecord&) { return 8; }
inline std::size_t firstField(const WmfRecord&) { return 0; }

// Hands values read from a record to the device context, when the record
// held all of them: a read past its end marks it short.
template <class Method, class... Values>
void callIfWhole(Gdi& gdi, const RecordView& record, Method method, const Values&... values)
{
    if (!record.isShort())
        (gdi.*method)(values...);
}

// The handler of a record that hands one value, read from its first field,
// to the device context.
template <auto read, auto method, class Record>
void playValue(Gdi& gdi, const Record& record)
{
    const RecordView& view = recordView(record);
    callIfWhole(gdi, view, method, read(view, firstField(record)));
}

// A player's handlers of the records other than state records, by type.
template <class Record>
class HandlerTable {
public:
    using Handler = void (*)(Gdi&, const Record&);
    struct Row {
        std::uint32_t type;
        Handler play;
    };

    template <std::size_t N>
    constexpr explicit HandlerTable(const Row (&rows)[N])
        : rows_(rows), index_(rows, [](const Row& row) { return row.type; })
    {
    }

    // Plays the record by its handler, if it has one.
    void play(Gdi& gdi, const Record& record) const
    {
        if (const std::uint8_t row = index_.find(recordType(record)); row != RecordIndex::kNone)
            rows_[row].play(gdi, record);
    }

private:
    const Row* rows_;
    RecordIndex index_;
};

// Plays the records that reader walks, up to the end-of-file record: each
// state record by the shared table, any other by its handler. Records of
// neither (comments, escapes, palettes, colour management, EMF+ data) draw
// nothing here.
template <class Reader, class Record>
void playRecords(Reader reader, const HandlerTable<Record>& handlers, Gdi& gdi)
{
    while (const auto record = reader.next()) {
        if (isEndOfFile(*record))
            return;
        if (!playStateRecord(*record, gdi))
            handlers.play(gdi, *record);
    }
}

} // namespace quorvel
