#include "store/format/PolygonText.h"

#include "store/Failure.h"
#include "store/format/QuotedLabel.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::ptrdiff_t kPassedStep = 1024 * 1024;

// ---- Writing -----------------------------------------------------------------

// Appends one line to buffer: depth TABs, the label, CR LF.
void appendLine(std::string& buffer, std::size_t depth, std::string_view label)
{
    buffer.append(depth, '\t');
    buffer.append(label);
    buffer.append("\r\n");
}

} // namespace

void writePolygonText(const PolygonTree& tree, const std::function<void(std::string_view)>& sink)
{
    std::string buffer;
    buffer.reserve(kChunkBytes + 256);
    tree.visitInPreorder([&buffer, &sink](const TreeNode& node, std::size_t depth) {
        appendLine(buffer, depth, node.label());
        if (buffer.size() >= kChunkBytes) {
            sink(buffer);
            buffer.clear();
        }
    });
    if (!buffer.empty())
        sink(buffer);
}

std::string formatPolygonText(const PolygonTree& tree)
{
    std::string text;
    writePolygonText(tree, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

// ---- Reading -----------------------------------------------------------------

namespace {

[[noreturn]] void invalidLevel(std::size_t level, std::string_view label)
{
    throw Failure("Invalid level (" + std::to_string(level) + ") for item \"" + quotedLabel(label) + "\"");
}

// Builds the tree line by line. path[d] is the last node made at depth d, so
// the node made from the previous line is path.back() at depth path.size() - 1.
class TreeBuilder {
public:
    explicit TreeBuilder(PolygonTree& tree) : tree_(tree) {}

    // The line [begin, end): its leading TABs and SPACEs give its level, the
    // rest is its label.
    void addLine(const char* begin, const char* end)
    {
        const char* text = begin;
        while (text != end && (*text == '\t' || *text == ' '))
            ++text;
        const auto level = static_cast<std::size_t>(text - begin);
        const std::string_view label(text, static_cast<std::size_t>(end - text));

        if (path_.empty()) {
            // The first line is top-level whatever its indentation.
            path_.push_back(tree_.appendTopLevel(label));
            return;
        }
        const std::size_t previousDepth = path_.size() - 1;
        if (level > previousDepth + 1)
            invalidLevel(level, label);
        // Deeper by one: a child of the previous node. Same or shallower: the
        // next sibling of the previous node's ancestor at that level, which is
        // always the last child of its parent.
        path_.resize(level);
        TreeNode* parent = level == 0 ? nullptr : path_.back();
        path_.push_back(tree_.appendChild(parent, label));
    }

private:
    PolygonTree& tree_;
    std::vector<TreeNode*> path_;
};

} // namespace

void parsePolygonText(std::string_view text, PolygonTree& tree) { parsePolygonText(text, tree, {}); }

void parsePolygonText(std::string_view text, PolygonTree& tree, const std::function<void(std::size_t)>& passed)
{
    PolygonTree::BulkUpdate bulk(tree);
    tree.clear();
    TreeBuilder builder(tree);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    const char* told = begin;
    // A NUL ends the text, also at the start of a line.
    while (p != end && *p != '\0') {
        if (passed && p - told >= kPassedStep) {
            passed(static_cast<std::size_t>(p - begin));
            told = p;
        }
        const char* const start = p;
        while (p != end && *p != '\r' && *p != '\n' && *p != '\0')
            ++p;
        builder.addLine(start, p);
        // One CR, then one LF: so LF CR ends a line and starts an empty one.
        if (p != end && *p == '\r')
            ++p;
        if (p != end && *p == '\n')
            ++p;
    }
}

} // namespace quorvel
