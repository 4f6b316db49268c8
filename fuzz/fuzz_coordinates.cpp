// The coordinate reading on a point node whose children's labels come from the
// input, one label per line (so any count of children, any bytes).
#include "store/Failure.h"
#include "store/format/PointReading.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PolygonTree tree;
    TreeNode* point = tree.appendTopLevel("Point 0");
    std::size_t start = 0;
    while (start < text.size() && point->childCount() < 8) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        tree.appendChild(point, text.substr(start, stop - start));
        start = stop + 1;
    }
    // Both forms of the reading agree: the same point, or the same failure.
    const PointOrFailure read = readPointOrFailure(*point);
    try {
        const TPoint thrown = readPoint(*point);
        if (!std::holds_alternative<TPoint>(read) || std::get<TPoint>(read) != thrown)
            __builtin_trap();
    } catch (const Failure& failure) {
        if (!std::holds_alternative<Failure>(read) || std::string_view(std::get<Failure>(read).what()) != failure.what())
            __builtin_trap();
    }
    return 0;
}
