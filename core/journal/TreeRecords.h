#pragma once

// The records of the tree's changes and of the capture, written from the
// tree's change notices and read back into a tree.

#include "core/journal/JournalRecords.h"
#include "store/format/Point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

class PolygonTree;
class TreeNode;

// The capture in progress: what a click, a store or a new polygon changed.
struct CaptureRecord {
    std::int32_t polygonNumber = -1;
    char phase = 'E';
    bool capturing = false;
    std::vector<TPoint> corners;
    bool operator==(const CaptureRecord&) const = default;
};

// The picture last loaded, and what tells its content without reading it:
// the size and the modification time, which change with any rewrite.
struct PictureRecord {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const PictureRecord&) const = default;
};

RecordBody snapshotRecord(const PolygonTree& tree);
// parent is nullptr for a top-level row, as the notices give it.
RecordBody insertedRecord(const PolygonTree& tree, const TreeNode* parent, int row);
RecordBody removedRecord(const TreeNode* parent, int row);
RecordBody relabelledRecord(const TreeNode* node);
RecordBody captureRecord(const CaptureRecord& capture);
RecordBody pictureRecord(const PictureRecord& picture);
RecordBody savedRecord(const std::string& path);
RecordBody loadedRecord(const std::string& copySuffix, const std::string& path);

// Applies one record's fields to tree. False, the tree untouched, when the
// fields do not make a change the tree can take: the record is damage.
bool applySnapshot(PolygonTree& tree, std::string_view fields);
bool applyInserted(PolygonTree& tree, std::string_view fields);
bool applyRemoved(PolygonTree& tree, std::string_view fields);
bool applyRelabelled(PolygonTree& tree, std::string_view fields);
std::optional<CaptureRecord> readCapture(std::string_view fields);
std::optional<PictureRecord> readPicture(std::string_view fields);
std::optional<std::string> readSaved(std::string_view fields);
// The copy's suffix and the file's path of a Loaded record.
std::optional<std::pair<std::string, std::string>> readLoaded(std::string_view fields);

} // namespace quorvel
