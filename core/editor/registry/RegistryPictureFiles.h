#pragma once

// The editor_registry library (core/editor/registry/): the editor's picture
// files read through the picture registry, for the programs to give their
// editor.

#include "core/editor/PictureFiles.h"

namespace quorvel {

// The picture registry's formats and readers (core/pictures/PictureFormats.h)
// as the editor asks for them. It holds nothing, so one serves every editor.
const PictureFiles& registryPictureFiles();

} // namespace quorvel
