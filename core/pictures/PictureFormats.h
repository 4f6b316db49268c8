#pragma once

// The pictures library (core/pictures/), the picture registry: the reader a
// file's kind picks, from the decoders or the metafile player.

#include "core/raster/Graphic.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class PictureKind { bitmap, icon, metafile, jpeg };

// One readable picture format: a lower-case extension, the description the
// open dialog shows for it, and the kind of picture its files hold.
struct PictureFormat {
    std::string_view extension;
    std::string_view description;
    PictureKind kind;
};

// The formats in the order they are registered: the four built-in ones, then
// the two JPEG extensions.
std::span<const PictureFormat> pictureFormats();

// The open dialog's filter for formats: an "All" entry matching every
// extension, then one entry per format from the last registered to the first.
std::string pictureFilter(std::span<const PictureFormat> formats = pictureFormats());

// The extension of the last bitmap format: what the open dialog adds to a name
// typed without one.
std::string_view defaultPictureExtension(std::span<const PictureFormat> formats = pictureFormats());

// The text after the last "." of a file name, without the dot; empty when there
// is no dot or the dot lies in a folder name ("/", "\" or ":" after it).
std::string_view fileExtension(std::string_view fileName);

// The kind of picture a file holds, by its extension in any case. Fails with
// "Unknown picture file extension (.%s)" for an extension no format has.
PictureKind pictureKindOf(std::string_view fileName);

// The picture of a file: its kind by extension, then its bytes (the whole
// plain file, read by readPlainFile of core/file/WholeFile.h), then the
// reader of that kind. Nothing is kept when any of these fails.
std::unique_ptr<Graphic> loadPictureFile(const std::string& fileName);

} // namespace quorvel
