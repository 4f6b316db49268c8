#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel {

class Raster;

// The picture the polygons were traced over, as the written formats name it.
struct TracedPicture {
    // The picture file's name as written into the output (UTF-8): the path
    // from the output's folder to the file read, where LabelMe looks for it;
    // only when asked for.
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The picture's pixels, for the formats that show it (SVG); only when
    // asked for.
    std::unique_ptr<Raster> pixels;
};

// What an output takes of the picture: its name (LabelMe, COCO) or its pixels
// (SVG).
enum class PictureUse { Named, Shown };

// The picture at path, read as the editor reads pictures (loadPictureFile).
// Named, it is named from the folder of outputPath: both resolved as the
// system resolves them, links followed, so that the name leads from the
// output's folder to the file read. Shown, it is painted as the editor shows
// it. Fails with the editor's messages; with "Cannot create file <outputPath>"
// when the output's folder cannot be found, and with "<outputPath>: the
// picture's path from this file's folder, <name>, is not UTF-8, and JSON text
// cannot hold it exactly" (the bytes that are not UTF-8 written \xNN).
TracedPicture readTracedPicture(const std::string& path, const std::string& outputPath, PictureUse use);

} // namespace quorvel
