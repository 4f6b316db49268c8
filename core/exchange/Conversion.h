#pragma once

#include "core/exchange/ExchangeFormat.h"

#include <optional>
#include <string>

namespace quorvel {

class PolygonTree;

struct Conversion {
    std::string input;
    ExchangeFormat from = ExchangeFormat::Plg;
    std::string output;
    ExchangeFormat to = ExchangeFormat::Plg;
    // The picture the polygons lie on, for the formats that take one.
    std::optional<std::string> picture;
};

// Replaces tree by the polygons of the file at path in format (readable): a
// polygon file by LoadPolygonFile, as the editor opens it; a JSON format as
// the tree the editor holds after capturing its polygons in their order.
// Fails with the editor's messages for files, and the format's own.
void readPolygons(const std::string& path, ExchangeFormat format, PolygonTree& tree);

// Converts as asked: reads the input into a tree, takes its polygons
// (readTracedPolygons, which refuses a tree the capture cannot have made),
// reads the picture when the output takes it, and writes the output through
// replaceFile, so that a failure leaves no file half-written and an old one
// as it was. A polygon file is written by SavePolygonFile, as the editor saves
// it; it fails first for a label that its lines cannot hold. Throws Failure.
void convertPolygons(const Conversion& conversion);

} // namespace quorvel
