#pragma once

// How a record finds its row in a table by its type: the state records' table
// (StateRecords.cpp) and each player's handlers (RecordDispatch.h) use it.

#include "core/metafile/records/RecordReader.h"
#include "core/metafile/records/RecordTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace quorvel {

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

// The same questions asked of both kinds of record, for the tables above.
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

} // namespace quorvel
