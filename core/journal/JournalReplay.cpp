#include "core/journal/JournalReplay.h"

#include "core/file/PolygonFile.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

namespace quorvel {

namespace {

// The tree the copy of a loaded file gives, as its load gave it: a level
// error keeps the lines before it there too. False when the copy is not there.
bool applyLoaded(PolygonTree& tree, std::string_view fields, const std::string& journalPath, RecoveredWork& work)
{
    const auto loaded = readLoaded(fields);
    if (!loaded || journalPath.empty())
        return false;
    try {
        PolygonFileReading file(journalPath + "." + loaded->first);
        try {
            file.replaceTree(tree);
        } catch (const Failure&) {
        }
    } catch (const Failure&) {
        return false;
    }
    work.loadedPath = loaded->second;
    return true;
}

// Applies one record; false when it is not one to apply.
bool apply(const RecordReader::Record& record, PolygonTree& tree, RecoveredWork& work, const std::string& journalPath)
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
    case RecordKind::Loaded: return applyLoaded(tree, record.fields, journalPath, work);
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

RecoveredWork replayJournal(std::string_view journal, PolygonTree& tree, const std::string& journalPath)
{
    RecoveredWork work;
    tree.clear();
    RecordReader reader(journal);
    work.known = reader.known();
    std::size_t applied = reader.goodBytes();
    while (const std::optional<RecordReader::Record> record = reader.next()) {
        if (!apply(*record, tree, work, journalPath))
            break;
        applied = reader.goodBytes();
        ++work.records;
        if (record->kind == RecordKind::Saved)
            work.unsaved = false;
        else if (record->kind != RecordKind::Snapshot && record->kind != RecordKind::Picture
                 && record->kind != RecordKind::Loaded)
            work.unsaved = true;
    }
    work.damaged = work.known && applied < journal.size();
    return work;
}

} // namespace quorvel
