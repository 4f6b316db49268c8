// The redraw button: the picture restored, then every stored polygon drawn
// again over it (core/redraw).
#include "core/editor/Editor.h"

#include "core/redraw/Redraw.h"

namespace quorvel {

void Editor::btnRefreshClick()
{
    pictureRestore();
    if (std::optional<Failure> failure = redrawStoredPolygons(storedPolygons_, *tree_.firstTopLevel(), Image1))
        throw *failure;
}

} // namespace quorvel
