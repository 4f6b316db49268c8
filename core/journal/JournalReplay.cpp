#include "core/journal/JournalReplay.h"

#include "store/tree/PolygonTree.h"

namespace quorvel {

namespace {

// Applies one record; false when it is not one to apply.
bool apply(const RecordReader::Record& record, PolygonTree& tree, RecoveredWork& work)
{
    switch (record.kind) {
    case RecordKind::Snapshot: return applySnapshot(tree, record.fields);
    case RecordKind::Inserted: return applyInserted(tree, record.fields);
    case RecordKind::Removed: return applyRemoved(tree, record.fields);
    case RecordKind::Relabelled: return applyRelabelled(tree, record.fields);
    case RecordKind::Capture:
        if (auto capture = readCapture(record.fields)) {
            work.capture = std::move(*capture);
            return true;
        }
        return false;
    case RecordKind::Picture:
        if (auto picture = readPicture(record.fields)) {
            work.picture = std::move(*picture);
            return true;
        }
        return false;
    case RecordKind::Saved:
        if (auto path = readSaved(record.fields)) {
            work.savedPath = std::move(*path);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

RecoveredWork replayJournal(std::string_view journal, PolygonTree& tree)
{
    RecoveredWork work;
    tree.clear();
    RecordReader reader(journal);
    work.known = reader.known();
    std::size_t applied = reader.goodBytes();
    while (const std::optional<RecordReader::Record> record = reader.next()) {
        if (!apply(*record, tree, work))
            break;
        applied = reader.goodBytes();
        ++work.records;
        if (record->kind == RecordKind::Saved)
            work.unsaved = false;
        else if (record->kind != RecordKind::Snapshot && record->kind != RecordKind::Picture)
            work.unsaved = true;
    }
    work.damaged = work.known && applied < journal.size();
    return work;
}

} // namespace quorvel
