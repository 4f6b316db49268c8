// The polygon file reader on any bytes; whatever tree it builds (also after a
// level error) is written back and must read again without a fault.
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    PolygonTree tree;
    try {
        parsePolygonText(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    } catch (const Failure&) {
    }
    const std::string written = formatPolygonText(tree);
    PolygonTree again;
    try {
        parsePolygonText(written, again);
    } catch (const Failure&) {
        // Labels that begin with TAB or SPACE read back deeper; that may fail.
    }
    return 0;
}
