// The redraw button: the picture restored, then every stored polygon drawn
// again over it (core/redraw); after a change to the tree, only where it
// shows.
#include "core/editor/Editor.h"

#include "core/redraw/PartialRedraw.h"

namespace quorvel {

void Editor::btnRefreshClick()
{
    pictureRestore();
    if (std::optional<Failure> failure = partialRedraw_.redrawAll(storedPolygons_, *tree_.firstTopLevel(), Image1))
        throw *failure;
}

void Editor::redrawAfterTreeChange()
{
    if (state_.Capturing)
        return;
    try {
        if (partialRedraw_.redrawChanged(storedPolygons_, *tree_.firstTopLevel(), Image1,
                                         paintedPicture_ == SourcePicture.generation()))
            return;
        btnRefreshClick();
    } catch (const Failure&) {
        // Image1 is as the redraw leaves it; the user asked for no redraw.
    }
}

} // namespace quorvel
