#pragma once

#include "core/journal/JournalFile.h"
#include "core/journal/TreeRecords.h"
#include "store/tree/PolygonTree.h"

#include <string>

namespace quorvel {

// Writes to a journal every change of the tree, as its change notices tell
// them, and what the editor tells of the capture, the picture and the saves.
// It begins with a snapshot of the tree as it is; a reset (a polygon file
// loaded, an undo of a load) is a new snapshot; a save restarts the journal
// with a snapshot, the picture, the capture and the save's own record, since
// what came before is on disk.
class TreeJournal : public TreeObserver {
public:
    TreeJournal(PolygonTree& tree, JournalFile& file);
    ~TreeJournal() override;
    TreeJournal(const TreeJournal&) = delete;
    TreeJournal& operator=(const TreeJournal&) = delete;

    void captureChanged(const CaptureRecord& capture) noexcept;
    // path was loaded as the picture: its size and modification time are
    // read from the file now.
    void pictureLoaded(const std::string& path) noexcept;
    void saved(const std::string& path) noexcept;
    // The polygon file at path is about to replace the tree, and has been
    // read: the reset that follows refers to a copy of it kept beside the
    // journal, which the journal's thread makes, rather than to a snapshot,
    // which would cost the load a walk over every node. loaded() ends it.
    void loading(const std::string& path) noexcept;
    void loaded() noexcept { loading_.clear(); }

    void inserted(const TreeNode* parent, int row) noexcept override;
    void aboutToRemove(const TreeNode* parent, int row) noexcept override;
    void labelChanged(const TreeNode* node) noexcept override;
    void reset() noexcept override;

    JournalFile& file() noexcept { return file_; }

private:
    // Builds a record and appends it; a shortage of memory marks the journal
    // broken instead of reaching the tree's notice.
    template <typename Make>
    void record(Make&& make) noexcept;

    PolygonTree& tree_;
    JournalFile& file_;
    CaptureRecord capture_;
    std::optional<PictureRecord> picture_;
    std::string loading_;
    int copies_ = 0;
};

} // namespace quorvel
