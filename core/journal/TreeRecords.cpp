#include "core/journal/TreeRecords.h"

#include "store/format/PolygonLimits.h"
#include "store/tree/PolygonTree.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

// The rows from the top level down to node; empty for nullptr.
void appendPath(RecordBody& body, const TreeNode* node)
{
    std::vector<std::uint32_t> rows;
    for (; node != nullptr; node = node->parent())
        rows.push_back(std::uint32_t(node->row()));
    body.number(std::uint32_t(rows.size()));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        body.number(*row);
}

// The node a path leads to (nullptr for the empty path, the top level); false
// when it leads nowhere.
bool readPath(FieldReader& fields, const PolygonTree& tree, TreeNode*& node)
{
    const std::optional<std::uint32_t> depth = fields.number();
    if (!depth)
        return false;
    node = nullptr;
    for (std::uint32_t level = 0; level < *depth; ++level) {
        const std::optional<std::uint32_t> row = fields.number();
        const std::uint32_t count = std::uint32_t(node == nullptr ? tree.topLevelCount() : node->childCount());
        if (!row || *row >= count)
            return false;
        node = node == nullptr ? tree.topLevel(int(*row)) : node->child(int(*row));
    }
    return true;
}

struct Entry {
    std::string_view label;
    std::uint32_t children;
};

// Reads tops pre-order subtrees to the end of the fields: false unless every
// child count is met and nothing is left over.
bool readPreorder(FieldReader& fields, std::uint32_t tops, std::vector<Entry>& entries)
{
    std::uint64_t owed = tops;
    while (owed > 0) {
        const std::optional<std::string_view> label = fields.text();
        const std::optional<std::uint32_t> children = fields.number();
        if (!label || !children || *children > PolygonTree::kMaxChildren)
            return false;
        entries.push_back({*label, *children});
        owed = owed - 1 + *children;
    }
    return fields.atEnd();
}

// Builds entries (read by readPreorder) under parent, the first top at row and
// the next tops after it.
void build(PolygonTree& tree, TreeNode* parent, int row, const std::vector<Entry>& entries)
{
    struct Open {
        TreeNode* node;
        std::uint32_t left;
    };
    std::vector<Open> open;
    for (const Entry& entry : entries) {
        while (!open.empty() && open.back().left == 0)
            open.pop_back();
        TreeNode* node = nullptr;
        if (open.empty()) {
            node = tree.insertChild(parent, row++, entry.label);
        } else {
            --open.back().left;
            node = tree.appendChild(open.back().node, entry.label);
        }
        open.push_back({node, entry.children});
    }
}

} // namespace

RecordBody snapshotRecord(const PolygonTree& tree)
{
    RecordBody body(RecordKind::Snapshot);
    // Most labels are short ("Point 12", "X=1234"): room for them all at once.
    body.reserve(4 + tree.nodeCount() * 16);
    body.number(std::uint32_t(tree.topLevelCount()));
    tree.visitInPreorder([&body](const TreeNode& node, std::size_t) { body.node(node.label(), node.childCount()); });
    return body;
}

RecordBody insertedRecord(const PolygonTree& tree, const TreeNode* parent, int row)
{
    RecordBody body(RecordKind::Inserted);
    appendPath(body, parent);
    body.number(std::uint32_t(row));
    const TreeNode* top = parent != nullptr ? parent->child(row) : tree.topLevel(row);
    PolygonTree::visitSubtree(
        top, [&body](const TreeNode& node) { body.text(node.label()).number(std::uint32_t(node.childCount())); });
    return body;
}

RecordBody removedRecord(const TreeNode* parent, int row)
{
    RecordBody body(RecordKind::Removed);
    appendPath(body, parent);
    body.number(std::uint32_t(row));
    return body;
}

RecordBody relabelledRecord(const TreeNode* node)
{
    RecordBody body(RecordKind::Relabelled);
    appendPath(body, node);
    body.text(node->label());
    return body;
}

RecordBody captureRecord(const CaptureRecord& capture)
{
    RecordBody body(RecordKind::Capture);
    body.number(std::uint32_t(capture.polygonNumber))
        .number(std::uint8_t(capture.phase))
        .number(capture.capturing ? 1 : 0)
        .number(std::uint32_t(capture.corners.size()));
    for (const TPoint& corner : capture.corners)
        body.number(std::uint32_t(corner.X)).number(std::uint32_t(corner.Y));
    return body;
}

RecordBody pictureRecord(const PictureRecord& picture)
{
    RecordBody body(RecordKind::Picture);
    const auto modified = std::uint64_t(picture.modifiedNs);
    body.text(picture.path)
        .number(std::uint32_t(picture.size))
        .number(std::uint32_t(picture.size >> 32))
        .number(std::uint32_t(modified))
        .number(std::uint32_t(modified >> 32));
    return body;
}

RecordBody savedRecord(const std::string& path)
{
    RecordBody body(RecordKind::Saved);
    body.text(path);
    return body;
}

RecordBody loadedRecord(const std::string& copySuffix, const std::string& path)
{
    RecordBody body(RecordKind::Loaded);
    body.text(copySuffix).text(path);
    return body;
}

bool applySnapshot(PolygonTree& tree, std::string_view fields)
{
    FieldReader reader(fields);
    const std::optional<std::uint32_t> tops = reader.number();
    std::vector<Entry> entries;
    if (!tops || *tops > PolygonTree::kMaxChildren || !readPreorder(reader, *tops, entries))
        return false;
    const PolygonTree::BulkUpdate bulk(tree);
    tree.clear();
    build(tree, nullptr, 0, entries);
    return true;
}

namespace {

// Where an Inserted or Removed record points: a parent's path and a row
// under it, with the parent's child count as it is now.
struct Place {
    TreeNode* parent = nullptr;
    std::uint32_t row = 0;
    std::uint32_t count = 0;
};

std::optional<Place> readPlace(FieldReader& reader, const PolygonTree& tree)
{
    Place place;
    const bool found = readPath(reader, tree, place.parent);
    const std::optional<std::uint32_t> row = reader.number();
    if (!found || !row)
        return std::nullopt;
    place.row = *row;
    place.count = std::uint32_t(place.parent == nullptr ? tree.topLevelCount() : place.parent->childCount());
    return place;
}

} // namespace

bool applyInserted(PolygonTree& tree, std::string_view fields)
{
    FieldReader reader(fields);
    const std::optional<Place> place = readPlace(reader, tree);
    std::vector<Entry> entries;
    if (!place || place->row > place->count || !readPreorder(reader, 1, entries))
        return false;
    build(tree, place->parent, int(place->row), entries);
    return true;
}

bool applyRemoved(PolygonTree& tree, std::string_view fields)
{
    FieldReader reader(fields);
    const std::optional<Place> place = readPlace(reader, tree);
    if (!place || place->row >= place->count || !reader.atEnd())
        return false;
    TreeNode* parent = place->parent;
    tree.remove(parent == nullptr ? tree.topLevel(int(place->row)) : parent->child(int(place->row)));
    return true;
}

bool applyRelabelled(PolygonTree& tree, std::string_view fields)
{
    FieldReader reader(fields);
    TreeNode* node = nullptr;
    if (!readPath(reader, tree, node) || node == nullptr)
        return false;
    const std::optional<std::string_view> label = reader.text();
    if (!label || !reader.atEnd())
        return false;
    tree.setLabel(node, *label);
    return true;
}

std::optional<CaptureRecord> readCapture(std::string_view fields)
{
    FieldReader reader(fields);
    const auto number = reader.number();
    const auto phase = reader.number();
    const auto capturing = reader.number();
    const auto count = reader.number();
    if (!count || *count > std::uint32_t(kMaxCorners) || (*phase != 'E' && *phase != 'C' && *phase != 'M')
        || *capturing > 1)
        return std::nullopt;
    CaptureRecord capture{std::int32_t(*number), char(*phase), *capturing == 1, {}};
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto x = reader.number();
        const auto y = reader.number();
        if (!y)
            return std::nullopt;
        capture.corners.push_back({std::int32_t(*x), std::int32_t(*y)});
    }
    if (!reader.atEnd())
        return std::nullopt;
    return capture;
}

std::optional<PictureRecord> readPicture(std::string_view fields)
{
    FieldReader reader(fields);
    const auto path = reader.text();
    const auto sizeLow = reader.number();
    const auto sizeHigh = reader.number();
    const auto modifiedLow = reader.number();
    const auto modifiedHigh = reader.number();
    if (!modifiedHigh || !reader.atEnd())
        return std::nullopt;
    return PictureRecord{std::string(*path), (std::uint64_t(*sizeHigh) << 32) | *sizeLow,
                         std::int64_t((std::uint64_t(*modifiedHigh) << 32) | *modifiedLow)};
}

std::optional<std::string> readSaved(std::string_view fields)
{
    FieldReader reader(fields);
    const auto path = reader.text();
    if (!path || !reader.atEnd())
        return std::nullopt;
    return std::string(*path);
}

std::optional<std::pair<std::string, std::string>> readLoaded(std::string_view fields)
{
    FieldReader reader(fields);
    const auto suffix = reader.text();
    const auto path = reader.text();
    // A suffix names a file beside the journal: never a path elsewhere.
    if (!path || !reader.atEnd() || suffix->empty() || suffix->find('/') != std::string_view::npos)
        return std::nullopt;
    return std::pair(std::string(*suffix), std::string(*path));
}

} // namespace quorvel
