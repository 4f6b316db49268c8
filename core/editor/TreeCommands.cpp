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

std::size_t LabelsCommand::heldBytes() const noexcept
{
    std::size_t bytes = sizeof *this + edits_.capacity() * sizeof(Edit);
    for (const Edit& edit : edits_)
        bytes += edit.before.capacity() + edit.after.capacity();
    return bytes;
}

void LabelsCommand::apply()
{
    setAll(true);
    applied_ = true;
}

void LabelsCommand::takeBack()
{
    setAll(false);
    applied_ = false;
}

void LabelsCommand::setAll(bool after)
{
    std::size_t done = 0;
    try {
        for (; done < edits_.size(); ++done)
            tree_.setLabel(edits_[done].node, after ? edits_[done].after : edits_[done].before);
    } catch (...) {
        try {
            while (done-- > 0)
                tree_.setLabel(edits_[done].node, after ? edits_[done].before : edits_[done].after);
        } catch (...) {
            torn_ = true;
        }
        throw;
    }
}

} // namespace quorvel
