#pragma once

#include "core/raster/Graphic.h"

#include <memory>
#include <string>

namespace quorvel {

// The picture files the editor opens, as its owner reads them: the open
// dialog's filter and default extension, and the picture in a chosen file.
// The editor keeps to this, so that it links no picture reader; the programs
// give it the registry's (core/editor/registry/RegistryPictureFiles.h).
class PictureFiles {
public:
    PictureFiles() = default;
    PictureFiles(const PictureFiles&) = delete;
    PictureFiles& operator=(const PictureFiles&) = delete;
    virtual ~PictureFiles() = default;

    // The open dialog's filter: "Name (*.ext)|*.ext|..." pairs.
    virtual std::string openFilter() const = 0;
    // What the open dialog adds to a name typed without an extension.
    virtual std::string defaultExtension() const = 0;
    // The picture in the file at path. Fails with the reader's message,
    // keeping nothing.
    virtual std::unique_ptr<Graphic> load(const std::string& path) const = 0;
};

} // namespace quorvel
