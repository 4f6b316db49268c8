#pragma once

// How both players find what plays a record: the table of state records that
// they share (StateRecords.cpp), then each player's own table of handlers.
#include "core/metafile/records/RecordIndex.h"
#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"
#include "core/metafile/records/StateRecords.h"

#include <cstddef>
#include <cstdint>

namespace quorvel {

class Gdi;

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
