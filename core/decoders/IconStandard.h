#pragma once

#include "core/decoders/Dib.h"

namespace quorvel {

// The standard application icon that an icon file of type 0 shows: a small
// window of our own drawing, kStandardIconSize square, transparent around it.
DibImage standardApplicationIcon();

} // namespace quorvel
