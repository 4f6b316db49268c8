#pragma once

#include "core/journal/TreeRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class PolygonTree;

// What a journal gives back besides the tree.
struct RecoveredWork {
    // The journal is of this version; otherwise nothing was read.
    bool known = false;
    // Bytes after the last whole, sensible record were left unread.
    bool damaged = false;
    std::size_t records = 0;
    CaptureRecord capture;
    std::optional<PictureRecord> picture;
    // The file the tree was last saved to, if it was saved.
    std::string savedPath;
    // The polygon file last loaded, if one was.
    std::string loadedPath;
    // Something changed after the last save (or since the start).
    bool unsaved = false;
};

// Rebuilds into tree (emptied first) the work the journal's bytes record, up
// to the first record that is torn, damaged or makes no sense for the tree
// as it stands then: everything before it, nothing after it. The copies of
// loaded polygon files are read as journalPath, '.' and their suffix.
RecoveredWork replayJournal(std::string_view journal, PolygonTree& tree, const std::string& journalPath = {});

} // namespace quorvel
