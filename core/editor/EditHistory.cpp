#include "core/editor/EditHistory.h"

#include "core/editor/TreeCommands.h"

#include <QUndoStack>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace quorvel {

namespace {

// A step on the stack: the stack owns the holder, the holder its command, so
// that the newest steps can move to a fresh stack when the oldest go.
class HeldStep final : public QUndoCommand {
public:
    explicit HeldStep(std::unique_ptr<TreeCommand> command) noexcept : command_(std::move(command)) {}
    void undo() override { command_->undo(); }
    void redo() override { command_->redo(); }
    TreeCommand& command() const noexcept { return *command_; }
    std::unique_ptr<TreeCommand> release() noexcept { return std::move(command_); }

private:
    std::unique_ptr<TreeCommand> command_;
};

const HeldStep& heldAt(const QUndoStack& stack, int index) noexcept
{
    return *static_cast<const HeldStep*>(stack.command(index));
}

} // namespace

// While one lives, the tree's notices come from a change the history makes.
struct EditHistory::Making {
    explicit Making(EditHistory& history) noexcept : history_(history) { ++history_.making_; }
    ~Making() { --history_.making_; }
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;

    EditHistory& history_;
};

EditHistory::EditHistory(PolygonTree& tree) : tree_(tree), stack_(std::make_unique<QUndoStack>())
{
    tree_.addObserver(this);
}

EditHistory::~EditHistory()
{
    tree_.removeObserver(this);
    clear();
}

bool EditHistory::canUndo() const noexcept { return stack_->canUndo(); }

bool EditHistory::canRedo() const noexcept { return stack_->canRedo(); }

int EditHistory::stepsDone() const noexcept { return stack_->index(); }

void EditHistory::clear() noexcept { stack_->clear(); }

void EditHistory::setViewKeeper(TreeViewKeeper* keeper) noexcept
{
    if (keeper == keeper_)
        return;
    keeper_ = keeper;
    for (int i = 0; i < stack_->count(); ++i) {
        commandAt(i).viewBefore.reset();
        commandAt(i).viewAfter.reset();
    }
}

void EditHistory::changedElsewhere() noexcept
{
    if (making_ == 0)
        clear();
}

// Every command on the stack is one of ours.
TreeCommand& EditHistory::commandAt(int index) const noexcept { return heldAt(*stack_, index).command(); }

std::unique_ptr<TreeViewMemo> EditHistory::remember(const TreeViewKeeper::Leaving& leaving) noexcept
{
    if (keeper_ == nullptr)
        return nullptr;
    // Without the memory to keep the look, the step goes on without it.
    try {
        return keeper_->remember(leaving);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void EditHistory::restore(const std::unique_ptr<TreeViewMemo>& memo) noexcept
{
    if (keeper_ == nullptr || memo == nullptr)
        return;
    try {
        keeper_->restore(*memo);
    } catch (const std::bad_alloc&) {
    }
}

void EditHistory::push(std::unique_ptr<TreeCommand> command) noexcept
{
    std::unique_ptr<HeldStep> held;
    try {
        held = std::make_unique<HeldStep>(std::move(command));
        const Making making(*this); // push calls redo(), which finds the change made
        stack_->push(held.get());
        static_cast<void>(held.release()); // the stack owns it now
    } catch (...) {
        if (held != nullptr && stack_->count() > 0 && stack_->command(stack_->count() - 1) == held.get())
            static_cast<void>(held.release()); // pushed before the failure: the stack owns it
        clear();
        return;
    }
    keepWithinBudget();
}

std::size_t EditHistory::memoryBudget() const noexcept
{
    return std::max(minimumBudget_, tree_.nodeCount() * kTreeBytesPerNode);
}

std::size_t EditHistory::heldBytes() const noexcept
{
    std::size_t bytes = 0;
    for (int i = 0; i < stack_->count(); ++i)
        bytes += commandAt(i).heldBytes();
    return bytes;
}

// Right after a push every step is done, so the newest ones move to a fresh
// stack as they are, and the oldest go with the old stack. The newest step
// stays whatever it holds.
void EditHistory::keepWithinBudget() noexcept
{
    std::size_t bytes = heldBytes();
    const std::size_t budget = memoryBudget();
    int first = 0;
    while (bytes > budget && first < stack_->count() - 1)
        bytes -= commandAt(first++).heldBytes();
    if (first == 0)
        return;
    try {
        auto kept = std::make_unique<QUndoStack>();
        const Making making(*this);
        for (int i = first; i < stack_->count(); ++i) {
            auto held = std::make_unique<HeldStep>(const_cast<HeldStep&>(heldAt(*stack_, i)).release());
            kept->push(held.get()); // a step done: its redo finds nothing to do
            static_cast<void>(held.release());
        }
        stack_ = std::move(kept);
    } catch (...) {
        clear(); // steps half moved: none can be trusted
    }
}

EditHistory::Addition::Addition(EditHistory& history) : history_(history), viewBefore_(history.remember({}))
{
    ++history_.making_;
}

EditHistory::Addition::~Addition()
{
    --history_.making_;
    if (top_ == nullptr)
        return;
    try {
        auto command = std::make_unique<SubtreeCommand>(history_.tree_, SubtreeCommand::Change::Addition, top_);
        command->viewBefore = std::move(viewBefore_);
        history_.push(std::move(command));
    } catch (...) {
        history_.clear();
    }
}

void EditHistory::deleteSubtree(TreeNode* node)
{
    auto command = std::make_unique<SubtreeCommand>(tree_, SubtreeCommand::Change::Deletion, node);
    command->viewBefore = remember({node, false});
    SubtreeCommand& deletion = *command;
    makeAndRecord(std::move(command), [&deletion] { deletion.deleteNow(); });
}

void EditHistory::setLabel(TreeNode* node, std::string_view label)
{
    auto command = std::make_unique<LabelCommand>(tree_, node, label);
    if (!command->changesAnything()) {
        // Set all the same, as an edit to the same bytes always was: the
        // tree tells its observers, but nothing changes that undo could undo.
        const Making making(*this);
        tree_.setLabel(node, label);
        return;
    }
    command->viewBefore = remember({});
    LabelCommand& edit = *command;
    makeAndRecord(std::move(command), [&edit] { edit.setNow(); });
}

void EditHistory::setLabels(std::vector<LabelEdit> edits)
{
    std::vector<LabelsCommand::Edit> changes;
    changes.reserve(edits.size());
    for (LabelEdit& edit : edits)
        if (edit.node->label() != edit.label)
            changes.push_back({edit.node, std::string(edit.node->label()), std::move(edit.label)});
    if (changes.empty())
        return;
    auto command = std::make_unique<LabelsCommand>(tree_, std::move(changes));
    command->viewBefore = remember({});
    LabelsCommand& edit = *command;
    bool torn = false;
    try {
        makeAndRecord(std::move(command), [&edit, &torn] {
            try {
                edit.setNow();
            } catch (...) {
                torn = edit.torn();
                throw;
            }
        });
    } catch (...) {
        if (torn)
            clear();
        throw;
    }
}

TreeNode* EditHistory::insertSubtree(TreeNode* parent, int row, std::string_view label,
                                     const std::function<void(TreeNode*)>& fill)
{
    std::unique_ptr<TreeViewMemo> viewBefore = remember({});
    TreeNode* top = nullptr;
    {
        const Making making(*this);
        top = tree_.insertChild(parent, row, label);
        try {
            fill(top);
        } catch (...) {
            tree_.remove(top);
            throw;
        }
    }
    try {
        auto command = std::make_unique<SubtreeCommand>(tree_, SubtreeCommand::Change::Addition, top);
        command->viewBefore = std::move(viewBefore);
        push(std::move(command));
    } catch (...) {
        clear(); // made but not recorded, as an Addition does
    }
    return top;
}

void EditHistory::makeAndRecord(std::unique_ptr<TreeCommand> command, const std::function<void()>& change)
{
    {
        const Making making(*this);
        change();
    }
    push(std::move(command));
}

void EditHistory::replaceTree(const std::function<void(PolygonTree&)>& fill)
{
    auto command = std::make_unique<ReplacementCommand>(tree_);
    command->viewBefore = remember({nullptr, true});
    std::exception_ptr failure;
    {
        const Making making(*this);
        const PolygonTree::BulkUpdate bulk(tree_);
        command->setAside();
        try {
            fill(tree_);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    push(std::move(command));
    if (failure)
        std::rethrow_exception(failure);
}

bool EditHistory::undo() { return stack_->canUndo() && step(true); }

bool EditHistory::redo() { return stack_->canRedo() && step(false); }

// The stack calls the command, which makes the step; if it failed, it did so
// before changing the tree, and the stack's index goes back to where the tree
// is (the command then finds nothing to do).
bool EditHistory::step(bool back)
{
    TreeCommand& command = commandAt(back ? stack_->index() - 1 : stack_->index());
    std::unique_ptr<TreeViewMemo> view = remember(command.leavingOnNextStep());
    {
        const Making making(*this);
        back ? stack_->undo() : stack_->redo();
    }
    if (const std::exception_ptr failure = command.takeFailure()) {
        back ? stack_->redo() : stack_->undo(); // the tree is as it was
        std::rethrow_exception(failure);
    }
    if (back) {
        command.viewAfter = std::move(view);
        restore(command.viewBefore);
    } else {
        command.viewBefore = std::move(view);
        restore(command.viewAfter);
    }
    return true;
}

} // namespace quorvel
