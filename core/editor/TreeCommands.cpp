/*
 * Turns undo and redo into guarded calls of takeBack() and apply(); for a subtree both come down
 * to detaching or reattaching the same nodes, with the roles swapped between a deletion and an
 * addition.
 */
#include "core/editor/TreeCommands.h"

namespace quorvel {

void TreeCommand::undo()
{
    if (!applied())
        return;
    try {
        takeBack();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void TreeCommand::redo()
{
    if (applied())
        return;
    try {
        apply();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

TreeViewKeeper::Leaving SubtreeCommand::leavingOnNextStep() const noexcept
{
    // Undoing an addition and redoing a deletion take the subtree out.
    const bool takesOut = applied() == (change_ == Change::Addition);
    // An applied addition gives true == true, a deletion not applied false == false: both name
    // top_.
    return {takesOut ? top_ : nullptr, false};
}

void SubtreeCommand::apply()
{
    if (change_ == Change::Deletion)
        takeOut();
    else
        putBack();
}

void SubtreeCommand::takeBack()
{
    if (change_ == Change::Deletion)
        putBack();
    else
        takeOut();
}

} // namespace quorvel
