#pragma once

#include "core/file/FileDescriptor.h"

#include <string>

namespace quorvel {

// A folder of the editor's own state, name under the user's state folder:
// $XDG_STATE_HOME/quorvel-editor/NAME, by default
// ~/.local/state/quorvel-editor/NAME; where that cannot be made (no home),
// /var/tmp/quorvel-editor-UID/NAME. Missing folders are made 0700, and a
// folder is used only while it, and the one holding it, are the user's own
// and nobody else may write to them: under /var/tmp, which anyone may write
// to, another user could have made the holding folder first and then swap
// the folder inside it. Invalid, errno saying why, when no folder is fit;
// chosen, when given, is set to the folder's path.
FileDescriptor openStateFolder(const std::string& name, std::string* chosen = nullptr);

} // namespace quorvel
