// The recovery journal's replay on any bytes: a tree and a capture or nothing,
// never a crash; the tree it gives is whole (its count is its nodes), and the
// bytes after the first record it refused change nothing.
#include "core/journal/JournalReplay.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PolygonTree tree;
    const RecoveredWork work = replayJournal(bytes, tree);
    std::size_t nodes = 0;
    tree.visitInPreorder([&nodes](const TreeNode&, std::size_t) { ++nodes; });
    if (nodes != tree.nodeCount())
        std::abort();
    // Damage at the end: the same work with more bytes after it.
    if (work.known && work.damaged) {
        PolygonTree again;
        const RecoveredWork more = replayJournal(std::string(bytes) + "\x7f\x01", again);
        if (more.records != work.records || again.nodeCount() != tree.nodeCount())
            std::abort();
    }
    return 0;
}
