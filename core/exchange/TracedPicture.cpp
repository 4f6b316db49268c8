#include "core/exchange/TracedPicture.h"

#include "core/file/FileFailures.h"
#include "core/pictures/PictureFormats.h"
#include "core/raster/Graphic.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"
#include "store/format/Utf8.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quorvel {

namespace {

// name as a message shows it: its UTF-8 as it is, every other byte as \xNN.
std::string escapedName(std::string_view name)
{
    std::string text;
    while (!name.empty()) {
        const std::string_view rest = name;
        if (takeUtf8(name)) {
            text.append(rest.substr(0, rest.size() - name.size()));
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(name.front()));
        text += escape;
        name.remove_prefix(1);
    }
    return text;
}

// The path from the output's folder to the picture, both resolved as the
// system resolves them (realpath: links followed, so that ".." after a link
// goes up from where it leads), which then names the file read from there.
// File names are bytes, and JSON text is UTF-8: a name that is not is
// refused rather than written as another.
std::string nameFromOutput(const std::string& path, const std::string& outputPath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given = fs::path(outputPath).parent_path();
    const fs::path folder = fs::canonical(given.empty() ? fs::path(".") : given, error);
    if (error)
        throw cannotCreateFile(outputPath);
    const fs::path picture = fs::canonical(path, error);
    if (error)
        throw cannotOpenFile(path);
    std::string name = picture.lexically_relative(folder).generic_string();
    if (!isUtf8(name))
        throw Failure(outputPath + ": the picture's path from this file's folder, " + escapedName(name)
                      + ", is not UTF-8, and JSON text cannot hold it exactly");
    return name;
}

} // namespace

TracedPicture readTracedPicture(const std::string& path, const std::string& outputPath, PictureUse use)
{
    std::unique_ptr<Graphic> graphic = loadPictureFile(path);
    TracedPicture picture;
    picture.width = graphic->width();
    picture.height = graphic->height();
    if (use == PictureUse::Named) {
        picture.name = nameFromOutput(path, outputPath);
    } else {
        // As the editor paints a picture it opens: on a white raster of its size.
        picture.pixels = std::make_unique<Raster>(picture.width, picture.height);
        picture.pixels->canvas().Draw(0, 0, graphic.get());
    }
    return picture;
}

} // namespace quorvel
