#pragma once

#include "core/metafile/records/MetafileHeader.h"
#include "core/raster/ByteView.h"

namespace quorvel {

class TrackedPixels;

// Plays the metafile's records onto target, scaled so that its frame fills the
// target from (0, 0) to (width - 1, height - 1). Pixels it does not paint keep
// their colour. A record that lies about its fields is skipped; a record that
// breaks the framing ends the playback.
void playMetafile(ByteView bytes, const MetafileHeader& header, TrackedPixels& target);

} // namespace quorvel
