// The GeoJSON reader on any bytes. Whatever it reads has the capture's shape, and
// written in the same format it reads back as the same tree.
#include "core/exchange/GeoJson.h"
#include "core/exchange/OutputPieces.h"
#include "core/exchange/TreeFit.h"
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel;
    PolygonTree tree;
    try {
        readGeoJson(std::string_view(reinterpret_cast<const char*>(data), size), "input", tree);
    } catch (const Failure&) {
        return 0;
    }
    const TracedPolygons polygons = readTracedPolygons(tree, "input"); // a misfit throws, which is a fault here
    std::string written;
    OutputPieces out([&written](std::string_view piece) { written.append(piece); });
    writeGeoJson(polygons, out);
    out.finish();
    PolygonTree again;
    readGeoJson(written, "written", again);
    if (formatPolygonText(again) != formatPolygonText(tree))
        std::abort();
    return 0;
}
