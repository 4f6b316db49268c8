#include "core/exchange/Conversion.h"

#include "core/exchange/Coco.h"
#include "core/exchange/GeoJson.h"
#include "core/exchange/LabelMe.h"
#include "core/exchange/OutputPieces.h"
#include "core/exchange/Svg.h"
#include "core/exchange/TracedPicture.h"
#include "core/exchange/TreeFit.h"
#include "core/file/FailureText.h"
#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/PolygonFile.h"
#include "core/file/SafeReplace.h"
#include "core/file/WholeFile.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"
#include "store/format/QuotedLabel.h"
#include "store/tree/PolygonTree.h"

#include <cerrno>

namespace quorvel {

namespace {

// A polygon file's line ends at CR, LF or NUL, and its leading TABs and
// SPACEs give its depth: a label holding the one or starting with the other
// would come back as another tree. Labels from a polygon file never do; the
// JSON formats can carry them.
void checkPolygonFileLabels(const PolygonTree& tree, const std::string& input)
{
    const TreeNode& root = *tree.rootNode();
    for (int i = 0; i < root.childCount(); ++i) {
        const std::string_view label = root.child(i)->label();
        const bool breaksLine = label.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
        if (breaksLine || label.starts_with('\t') || label.starts_with(' '))
            throw Failure(input + ": the label \"" + terminalText(quotedLabel(label)) + "\" of polygon "
                          + std::to_string(i)
                          + " cannot be kept in a polygon file, whose lines end at CR, LF or NUL and"
                            " begin with TABs and SPACEs for their depth");
    }
}

void writeFormat(const Conversion& conversion, const TracedPolygons& polygons, const TracedPicture* picture,
                 OutputPieces& out)
{
    switch (conversion.to) {
    case ExchangeFormat::LabelMe: writeLabelMe(polygons, picture, out); break;
    case ExchangeFormat::Coco:
        if (picture == nullptr)
            throw Failure("A COCO file names its picture: give it with --picture");
        writeCoco(polygons, *picture, out);
        break;
    case ExchangeFormat::GeoJson: writeGeoJson(polygons, out); break;
    case ExchangeFormat::Svg: writeSvg(polygons, picture, out); break;
    case ExchangeFormat::Plg: break; // written by SavePolygonFile
    }
}

// The file of another format than the editor's, made again by converting
// once more: it is not forced to disk before it replaces the old one.
void writeExchangeFile(const Conversion& conversion, const TracedPolygons& polygons, const TracedPicture* picture)
{
    const std::string& path = conversion.output;
    replaceFile(
        path,
        [&](int fd) {
            OutputPieces out([fd, &path](std::string_view piece) {
                if (!writeAll(fd, piece))
                    throw cannotWriteFile(path, errno);
            });
            writeFormat(conversion, polygons, picture, out);
            out.finish();
        },
        Durability::Replaced);
}

} // namespace

void readPolygons(const std::string& path, ExchangeFormat format, PolygonTree& tree)
{
    if (format == ExchangeFormat::Plg) {
        LoadPolygonFile(path, tree);
        return;
    }
    if (!isReadable(format))
        throw Failure(std::string(formatName(format)) + " files are written, not read");
    const OnePassBytes bytes = readPlainFileForOnePass(path);
    if (format == ExchangeFormat::LabelMe)
        readLabelMe(bytes.view(), path, tree);
    else
        readGeoJson(bytes.view(), path, tree);
}

void convertPolygons(const Conversion& conversion)
{
    PolygonTree tree;
    readPolygons(conversion.input, conversion.from, tree);
    if (conversion.to == ExchangeFormat::Plg && conversion.from != ExchangeFormat::Plg) {
        // The JSON readers build the tree by the capture's own steps, so it
        // has the capture's shape; only its labels may not suit the file.
        checkPolygonFileLabels(tree, conversion.input);
        SavePolygonFile(conversion.output, tree);
        return;
    }
    const TracedPolygons polygons = readTracedPolygons(tree, conversion.input);
    if (conversion.to == ExchangeFormat::Plg) {
        SavePolygonFile(conversion.output, tree);
        return;
    }
    std::optional<TracedPicture> picture;
    if (conversion.picture && takesPicture(conversion.to))
        picture = readTracedPicture(*conversion.picture, conversion.output,
                                    conversion.to == ExchangeFormat::Svg ? PictureUse::Shown : PictureUse::Named);
    writeExchangeFile(conversion, polygons, picture ? &*picture : nullptr);
}

} // namespace quorvel
