#pragma once

// The journal library (core/journal/): the recovery journal of the work not
// yet saved, between the file layer below it and the editor above. A journal
// is a file of records, each framed so that a tail torn by a crash, or bytes
// damaged on the way, are found and cut off at the last whole record:
//
//   the 8 bytes "QVJRNL01", then records, each
//   u32 length of the body, u32 CRC-32 of the body, the body:
//   one byte of RecordKind, then the kind's fields
//
// all numbers little-endian, a text as its u32 length and its bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

inline constexpr std::string_view kJournalMagic = "QVJRNL01";
// No body is longer: a length beyond it is damage, not a record to read.
inline constexpr std::uint32_t kMaxRecordBody = 1U << 30;

enum class RecordKind : std::uint8_t {
    // The whole tree, in pre-order: the top-level count, then for each node
    // its label and its child count.
    Snapshot = 1,
    // A subtree put in: the parent's path, the row, the subtree as a snapshot
    // of one top node.
    Inserted = 2,
    // The node at row under the parent's path taken out, its subtree with it.
    Removed = 3,
    // The node at the path gets a new label.
    Relabelled = 4,
    // The capture: polygon number, phase letter, capturing flag, the corners.
    Capture = 5,
    // A picture loaded: its path, size and modification time.
    Picture = 6,
    // The tree saved to a path: what follows is all that is unsaved.
    Saved = 7,
    // A polygon file loaded: the tree became what the file's copy, kept beside
    // the journal under the journal's name and this suffix, gives; then the
    // file's path.
    Loaded = 8,
};

// A record's body, built field by field.
class RecordBody {
public:
    explicit RecordBody(RecordKind kind) { bytes_.push_back(char(kind)); }
    // Room for fields of about bytes in all, so that a large record grows once.
    void reserve(std::size_t bytes) { bytes_.reserve(bytes + 1); }
    RecordBody& number(std::uint32_t value);
    RecordBody& text(std::string_view value);
    // A tree node's fields, a label and a child count, in one append: a
    // snapshot of millions of nodes is made while the user waits.
    void node(std::string_view label, int children);
    const std::string& bytes() const noexcept { return bytes_; }
    std::string take() && noexcept { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Appends the framed record of a body's bytes to out.
void appendRecord(std::string& out, std::string_view body);

// Reads a record's fields in order; a read past the end fails, and the
// record is then taken as damaged.
class FieldReader {
public:
    explicit FieldReader(std::string_view fields) noexcept : rest_(fields) {}
    std::optional<std::uint32_t> number() noexcept;
    std::optional<std::string_view> text() noexcept;
    bool atEnd() const noexcept { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The records of a journal's bytes, one by one, up to the first that is not
// whole and right.
class RecordReader {
public:
    explicit RecordReader(std::string_view journal) noexcept;
    // Whether the bytes begin as a journal of this version does.
    bool known() const noexcept { return known_; }
    // The next whole record's kind and fields; nothing at the end or at damage.
    struct Record {
        RecordKind kind;
        std::string_view fields;
    };
    std::optional<Record> next() noexcept;
    // The bytes read up to the end of the last whole record.
    std::size_t goodBytes() const noexcept { return at_; }
    // Whether bytes are left after the last whole record.
    bool damaged() const noexcept { return at_ < journal_.size(); }

private:
    std::string_view journal_;
    std::size_t at_ = 0;
    bool known_ = false;
};

} // namespace quorvel
