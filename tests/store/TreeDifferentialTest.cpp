// The polygon tree against ModelTree, a plain pointer tree: the same seeded
// random operations run on both, two trees at a time so that contents can be
// traded, and after each step the tree must show what the model holds: shape,
// labels, counts, navigation, the polygon file, the detached subtrees and the
// notices its observer heard. QUORVEL_TREE_SEEDS="7 8 9" runs other seeds and
// QUORVEL_TREE_STEPS more steps; a failure names its seed and the step that
// showed it. A large tree is compared whole every 16th step only:
// QUORVEL_TREE_WHOLE_EVERY=1 finds the step that made the difference.
#include "ModelTree.h"
#include "TreeRecorder.h"
#include "store/format/DeleteRule.h"
#include "store/tree/DetachedSubtree.h"
#include "store/Failure.h"
#include "store/format/PolygonText.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// The positive number the environment variable holds, or otherwise.
int numberFromEnvironment(const char* name, int otherwise)
{
    const char* given = std::getenv(name);
    const int number = given != nullptr ? std::atoi(given) : 0;
    return number > 0 ? number : otherwise;
}

// One tree, its model, and the notices its observer must have heard.
struct Side {
    PolygonTree tree;
    ModelTree model;
    Recorder recorder;
    std::vector<std::string> expected;
    std::vector<std::unique_ptr<PolygonTree::BulkUpdate>> bulks;

    Side() { tree.addObserver(&recorder); }
    // While a bulk update is open the observer hears nothing.
    void expect(std::string event)
    {
        if (bulks.empty())
            expected.push_back(std::move(event));
    }
    void expectPair(char sign, const ModelNode* parent, int row)
    {
        const std::string where = (parent != nullptr ? parent->label : "-") + ":" + std::to_string(row);
        expect(std::string{sign, '?'} + where);
        expect(sign + where);
    }
    void expectReset()
    {
        expect("reset?");
        expect("reset");
    }
};

// A subtree taken out by detach, on both sides: the model keeps the nodes
// and where they came from, as DetachedSubtree does.
struct Held {
    std::unique_ptr<DetachedSubtree> subtree = std::make_unique<DetachedSubtree>();
    std::unique_ptr<ModelNode> model;
    ModelNode* parent = nullptr;
    int row = 0;
    int side = 0; // the tree whose contents hold it
};

// A node on both sides, found by the same rows from the top.
struct Pick {
    TreeNode* node = nullptr;
    ModelNode* model = nullptr;
    ModelNode* modelParent = nullptr;
    int row = 0;
};

class TreeDifference {
public:
    TreeDifference(std::uint32_t seed, bool bigBlocks) : seed_(seed), bigBlocks_(bigBlocks), random_(seed) {}
    ~TreeDifference()
    {
        for (Held& held : held_)
            ModelTree::destroy(std::move(held.model));
    }

    void run(int steps);

private:
    enum class Op {
        Append,
        AppendMany,
        AppendChain,
        AppendCorners,
        CreateRoot,
        SetLabel,
        Remove,
        DeleteRule,
        Detach,
        Reattach,
        Discard,
        Clear,
        Swap,
        Bulk,
        Load,
        Misuse,
        Big,
        Count
    };
    static const char* name(Op op);
    Op pickOp();
    void apply(Op op);

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    std::string randomLabel();
    std::string loadableLabel();
    Side& anySide() { return sides_[chance(0.85) ? 0 : 1]; }
    int indexOf(const Side& side) const { return &side == &sides_[0] ? 0 : 1; }
    std::optional<Pick> pick(Side& side);
    bool freesAHeldParent(const ModelNode* top) const;
    void dropHeldOf(const Side& side);

    void append(Side& side, int count);
    void appendChain(Side& side);
    void appendCorners(Side& side);
    void setLabel(Side& side);
    void remove(Side& side, bool byRule);
    void detach(Side& side);
    void reattach();
    void discard();
    void swap();
    void bulk(Side& side);
    void load(Side& side);
    void misuse();
    void big(Side& side);

    void check(bool whole);
    void compareWhole(Side& side);
    void compareHeld(const Held& held);

    const std::uint32_t seed_;
    const bool bigBlocks_;
    const int wholeEvery_ = numberFromEnvironment("QUORVEL_TREE_WHOLE_EVERY", 16);
    std::mt19937 random_;
    std::array<Side, 2> sides_;
    // After sides_: a DetachedSubtree goes before the tree it frees into.
    std::vector<Held> held_;
};

const char* TreeDifference::name(Op op)
{
    switch (op) {
    case Op::Append: return "append";
    case Op::AppendMany: return "append many";
    case Op::AppendChain: return "append chain";
    case Op::AppendCorners: return "append corners";
    case Op::CreateRoot: return "create root";
    case Op::SetLabel: return "set label";
    case Op::Remove: return "remove";
    case Op::DeleteRule: return "delete rule";
    case Op::Detach: return "detach";
    case Op::Reattach: return "reattach";
    case Op::Discard: return "discard";
    case Op::Clear: return "clear";
    case Op::Swap: return "swap contents";
    case Op::Bulk: return "bulk update";
    case Op::Load: return "load";
    case Op::Misuse: return "misuse";
    case Op::Big: return "big";
    case Op::Count: break;
    }
    return "?";
}

// Appends dominate while the trees are small and removals once they are
// large, so each seed's trees grow to thousands of nodes and shrink again.
TreeDifference::Op TreeDifference::pickOp()
{
    const std::size_t nodes = sides_[0].tree.nodeCount();
    const double grow = nodes < 3000 ? 8 : 1;
    const double shrink = nodes < 3000 ? 3 : 12;
    const double weights[] = {
        grow * 3,                 // Append
        grow,                     // AppendMany
        grow / 2,                 // AppendChain
        grow / 2,                 // AppendCorners
        1,                        // CreateRoot
        6,                        // SetLabel
        shrink,                   // Remove
        shrink / 2,               // DeleteRule
        4,                        // Detach
        4,                        // Reattach
        2,                        // Discard
        nodes > 6000 ? 2.0 : 0.2, // Clear
        1,                        // Swap
        1,                        // Bulk
        0.5,                      // Load
        1,                        // Misuse
        0,                        // Big: only where run puts it
    };
    static_assert(std::size(weights) == static_cast<std::size_t>(Op::Count));
    std::discrete_distribution<int> pickWeighted(std::begin(weights), std::end(weights));
    return static_cast<Op>(pickWeighted(random_));
}

void TreeDifference::apply(Op op)
{
    Side& side = anySide();
    switch (op) {
    case Op::Append: append(side, 1); break;
    case Op::AppendMany: append(side, 1 + below(200)); break;
    case Op::AppendChain: appendChain(side); break;
    case Op::AppendCorners: appendCorners(side); break;
    case Op::CreateRoot:
        if (side.tree.empty()) {
            createRoot(side.tree);
            side.expectPair('+', nullptr, 0);
            side.model.append(nullptr, std::string(kRootLabel));
        }
        break;
    case Op::SetLabel: setLabel(side); break;
    case Op::Remove: remove(side, false); break;
    case Op::DeleteRule: remove(side, true); break;
    case Op::Detach: detach(side); break;
    case Op::Reattach: reattach(); break;
    case Op::Discard: discard(); break;
    case Op::Clear:
        side.tree.clear();
        side.expectReset();
        side.model.clear();
        dropHeldOf(side);
        break;
    case Op::Swap: swap(); break;
    case Op::Bulk: bulk(side); break;
    case Op::Load: load(side); break;
    case Op::Misuse: misuse(); break;
    case Op::Big: big(sides_[0]); break;
    case Op::Count: break;
    }
}

// Labels of every storage: in the node (0-7 bytes), in a box (8-15), on the
// heap (16 on); bytes NUL and high ones among them, and the labels the delete
// rule looks at.
std::string TreeDifference::randomLabel()
{
    static constexpr const char* kNamed[] = {"Polygons", "Polygon 3", "Point 0", "P", "X=-1", "Y=2", ""};
    if (chance(0.25))
        return kNamed[below(static_cast<int>(std::size(kNamed)))];
    static constexpr int kLengths[] = {0, 1, 2, 3, 6, 7, 7, 8, 8, 9, 14, 15, 16, 17, 31, 40, 300};
    static constexpr char kBytes[] = {'\0', 'P', 'a', 'z', '0', ' ', '\t', '\r', '\n', '\x7f', '\x80', '\xe9', '\xff'};
    std::string label(static_cast<std::size_t>(kLengths[below(static_cast<int>(std::size(kLengths)))]), 'x');
    for (char& byte : label)
        byte = kBytes[below(static_cast<int>(std::size(kBytes)))];
    return label;
}

// A label a polygon file line can carry: no line ends, no NUL, and no TAB or
// SPACE in front, which would count as the line's level.
std::string TreeDifference::loadableLabel()
{
    std::string label = randomLabel();
    for (char& byte : label)
        if (byte == '\0' || byte == '\r' || byte == '\n')
            byte = '.';
    if (!label.empty() && (label.front() == '\t' || label.front() == ' '))
        label.front() = 'L';
    return label;
}

// A random walk down from a random top-level node, on both sides by the same
// rows; nullopt for an empty tree.
std::optional<Pick> TreeDifference::pick(Side& side)
{
    const int tops = side.tree.topLevelCount();
    if (tops == 0)
        return std::nullopt;
    Pick p;
    p.row = below(tops);
    p.node = side.tree.topLevel(p.row);
    p.model = side.model.topLevel()[static_cast<std::size_t>(p.row)].get();
    while (p.node->childCount() > 0 && chance(0.75)) {
        p.modelParent = p.model;
        p.row = below(p.node->childCount());
        p.node = p.node->child(p.row);
        p.model = p.modelParent->children[static_cast<std::size_t>(p.row)].get();
    }
    return p;
}

// Whether freeing top's subtree would free the parent a held subtree goes
// back under: the test never does that, as undo never does.
bool TreeDifference::freesAHeldParent(const ModelNode* top) const
{
    return std::any_of(held_.begin(), held_.end(),
                       [top](const Held& held) { return ModelTree::within(held.parent, top); });
}

// Clearing or loading a tree frees its detached subtrees and leaves their
// holders holding nothing.
void TreeDifference::dropHeldOf(const Side& side)
{
    const int index = indexOf(side);
    for (auto held = held_.begin(); held != held_.end();) {
        if (held->side != index) {
            ++held;
            continue;
        }
        EXPECT_FALSE(held->subtree->holdsNodes());
        ModelTree::destroy(std::move(held->model));
        held = held_.erase(held);
    }
}

void TreeDifference::append(Side& side, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::optional<Pick> at = chance(0.1) ? std::nullopt : pick(side);
        TreeNode* parent = at ? at->node : nullptr;
        ModelNode* modelParent = at ? at->model : nullptr;
        const std::string label = randomLabel();
        side.expectPair('+', modelParent, static_cast<int>(side.model.listOf(modelParent).size()));
        const TreeNode* appended = side.tree.appendChild(parent, label);
        side.model.append(modelParent, label);
        ASSERT_EQ(appended->label(), label);
        ASSERT_EQ(appended->parent(), parent);
    }
}

// A path deep enough that anything walking the tree by recursion would show.
void TreeDifference::appendChain(Side& side)
{
    const std::optional<Pick> at = pick(side);
    TreeNode* parent = at ? at->node : nullptr;
    ModelNode* modelParent = at ? at->model : nullptr;
    for (int depth = 20 + below(300); depth > 0; --depth) {
        const std::string label = randomLabel();
        side.expectPair('+', modelParent, static_cast<int>(side.model.listOf(modelParent).size()));
        parent = side.tree.appendChild(parent, label);
        modelParent = side.model.append(modelParent, label);
    }
}

void TreeDifference::appendCorners(Side& side)
{
    const std::optional<Pick> at = pick(side);
    if (!at)
        return;
    static constexpr std::int32_t kCoordinates[] = {0, -1, 7, 640, -32768, INT32_MAX, INT32_MIN};
    std::vector<TPoint> corners(static_cast<std::size_t>(below(6)));
    for (TPoint& corner : corners)
        corner = {kCoordinates[below(7)], kCoordinates[below(7)]};
    quorvel::appendCorners(side.tree, at->node, corners);
    std::int32_t index = 0;
    for (const TPoint& corner : corners) {
        side.expectPair('+', at->model, static_cast<int>(at->model->children.size()));
        ModelNode* point = side.model.append(at->model, "Point " + std::to_string(index++));
        side.expectPair('+', point, 0);
        side.model.append(point, "X=" + std::to_string(corner.X));
        side.expectPair('+', point, 1);
        side.model.append(point, "Y=" + std::to_string(corner.Y));
    }
}

// Now and then the new label is a part of the node's own, which the tree
// must read before it writes.
void TreeDifference::setLabel(Side& side)
{
    const std::optional<Pick> at = pick(side);
    if (!at)
        return;
    if (chance(0.3) && !at->model->label.empty()) {
        const std::size_t from = static_cast<std::size_t>(below(static_cast<int>(at->model->label.size())));
        const std::size_t count = static_cast<std::size_t>(below(static_cast<int>(at->model->label.size() - from) + 1));
        side.tree.setLabel(at->node, at->node->label().substr(from, count));
        at->model->label = at->model->label.substr(from, count);
    } else {
        const std::string label = randomLabel();
        side.tree.setLabel(at->node, label);
        at->model->label = label;
    }
    side.expect("=" + at->model->label);
}

// remove, or the tree window's delete rule, which removes only polygon and
// point nodes; now and then the rule is given no selection.
void TreeDifference::remove(Side& side, bool byRule)
{
    if (byRule && chance(0.1)) {
        EXPECT_FALSE(applyDeleteRule(side.tree, nullptr));
        return;
    }
    const std::optional<Pick> at = pick(side);
    if (!at || freesAHeldParent(at->model))
        return;
    if (byRule) {
        const std::string& label = at->model->label;
        const bool allowed = !label.empty() && label.front() == 'P' && label != "Polygons";
        if (allowed)
            side.expectPair('-', at->modelParent, at->row);
        ASSERT_EQ(applyDeleteRule(side.tree, at->node), allowed);
        if (!allowed)
            return;
    } else {
        side.expectPair('-', at->modelParent, at->row);
        side.tree.remove(at->node);
    }
    ModelTree::destroy(side.model.take(at->modelParent, at->row));
}

void TreeDifference::detach(Side& side)
{
    const std::optional<Pick> at = pick(side);
    if (!at)
        return;
    Held held;
    held.parent = at->modelParent;
    held.row = at->row;
    held.side = indexOf(side);
    side.expectPair('-', at->modelParent, at->row);
    side.tree.detach(at->node, *held.subtree);
    held.model = side.model.take(at->modelParent, at->row);
    ASSERT_EQ(held.subtree->top(), at->node);
    held_.push_back(std::move(held));
}

// Any held subtree whose parent is in its tree goes back; when that parent
// has fewer children than the row it came from, the tree must refuse and
// change nothing.
void TreeDifference::reattach()
{
    if (held_.empty())
        return;
    const auto chosen = held_.begin() + below(static_cast<int>(held_.size()));
    Side& side = sides_[static_cast<std::size_t>(chosen->side)];
    if (!side.model.contains(chosen->parent))
        return;
    const int count = static_cast<int>(side.model.listOf(chosen->parent).size());
    if (chosen->row > count) {
        const std::string before = formatPolygonText(side.tree);
        try {
            side.tree.reattach(*chosen->subtree);
            ADD_FAILURE() << "reattach at row " << chosen->row << " of " << count << " children";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "List index out of bounds (" + std::to_string(chosen->row) + ")");
        }
        EXPECT_TRUE(chosen->subtree->holdsNodes());
        EXPECT_EQ(formatPolygonText(side.tree), before);
        return;
    }
    TreeNode* const top = chosen->subtree->top();
    side.expectPair('+', chosen->parent, chosen->row);
    EXPECT_EQ(side.tree.reattach(*chosen->subtree), top);
    EXPECT_FALSE(chosen->subtree->holdsNodes());
    side.model.put(chosen->parent, chosen->row, std::move(chosen->model));
    held_.erase(chosen);
}

// Frees a held subtree by discard or by destroying its holder.
void TreeDifference::discard()
{
    if (held_.empty())
        return;
    const auto chosen = held_.begin() + below(static_cast<int>(held_.size()));
    if (freesAHeldParent(chosen->model.get()))
        return;
    if (chance(0.5))
        sides_[static_cast<std::size_t>(chosen->side)].tree.discard(*chosen->subtree);
    chosen->subtree.reset();
    ModelTree::destroy(std::move(chosen->model));
    held_.erase(chosen);
}

// Contents trade places with their detached subtrees; observers stay and hear
// a reset. Now and then a tree trades with itself, which changes nothing.
void TreeDifference::swap()
{
    if (chance(0.1)) {
        sides_[0].tree.swapContents(sides_[0].tree);
        return;
    }
    sides_[0].tree.swapContents(sides_[1].tree);
    sides_[0].model.swap(sides_[1].model);
    for (Side& side : sides_)
        side.expectReset();
    for (Held& held : held_)
        held.side = 1 - held.side;
}

// Opens or closes a bulk update, two deep at most; the other operations run
// in between as they come.
void TreeDifference::bulk(Side& side)
{
    if (side.bulks.size() < 2 && (side.bulks.empty() || chance(0.5))) {
        side.expect("reset?");
        side.bulks.push_back(std::make_unique<PolygonTree::BulkUpdate>(side.tree));
    } else if (!side.bulks.empty()) {
        side.bulks.pop_back();
        side.expect("reset");
    }
}

// A polygon file made from a random model: indented by TABs or SPACEs, lines
// ended by CR LF or LF, sometimes a NUL and bytes after it that do not count,
// sometimes a line too deep, before which the lines stay.
void TreeDifference::load(Side& side)
{
    side.model.clear();
    std::string text;
    std::optional<std::string> failure;
    std::vector<ModelNode*> path; // path[d]: the last node at depth d
    const int lines = below(400);
    const int tooDeepAt = lines > 1 && chance(0.2) ? 1 + below(lines - 1) : -1;
    for (int line = 0; line < lines; ++line) {
        if (line == tooDeepAt) {
            const std::size_t level = path.size() + 1;
            text.append(level, '\t');
            text += "deep\r\n";
            failure = "Invalid level (" + std::to_string(level) + ") for item \"deep\"";
            break;
        }
        const std::size_t depth = path.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(path.size()) + 1));
        const std::size_t indent = path.empty() ? static_cast<std::size_t>(below(3)) : depth;
        const std::string label = loadableLabel();
        for (std::size_t i = 0; i < indent; ++i)
            text += chance(0.8) ? '\t' : ' ';
        text += label;
        text += chance(0.7) ? "\r\n" : "\n";
        path.resize(depth);
        path.push_back(side.model.append(depth == 0 ? nullptr : path.back(), label));
    }
    if (!failure && chance(0.2))
        text += std::string("\0\tafter\r\n", 9);
    side.expectReset();
    try {
        parsePolygonText(text, side.tree);
        EXPECT_FALSE(failure) << "no failure for the text: " << text;
    } catch (const Failure& error) {
        EXPECT_EQ(std::string(error.what()), failure.value_or("no failure"));
    }
    dropHeldOf(side);
}

// The documented refusals, each leaving everything as it was: a held subtree
// put back into or discarded by a tree that does not hold it, a detach into
// a holder that holds nodes already.
void TreeDifference::misuse()
{
    if (held_.empty())
        return;
    Held& held = held_[static_cast<std::size_t>(below(static_cast<int>(held_.size())))];
    PolygonTree& other = sides_[static_cast<std::size_t>(1 - held.side)].tree;
    EXPECT_THROW(other.reattach(*held.subtree), std::invalid_argument);
    other.discard(*held.subtree);
    EXPECT_TRUE(held.subtree->holdsNodes());
    Side& mine = sides_[static_cast<std::size_t>(held.side)];
    if (const std::optional<Pick> at = pick(mine)) {
        EXPECT_THROW(mine.tree.detach(at->node, *held.subtree), std::invalid_argument);
    }
}

// A parent with more children than the largest allocation holds (196606): its
// list takes a run of whole blocks, and its nodes (131068 to a 2 MiB block)
// fill more than one block.
void TreeDifference::big(Side& side)
{
    const std::optional<Pick> at = pick(side);
    TreeNode* parent = at ? at->node : nullptr;
    ModelNode* modelParent = at ? at->model : nullptr;
    side.expect("reset?");
    {
        PolygonTree::BulkUpdate quiet(side.tree);
        for (int i = 0; i < 200000 + below(10000); ++i) {
            const std::string label = i % 97 == 0 ? randomLabel() : "n" + std::to_string(i % 1000);
            side.tree.appendChild(parent, label);
            side.model.append(modelParent, label);
        }
    }
    side.expect("reset");
}

// top's subtree against the model's, node by node: labels, children, each
// child's parent and row, and the very nodes first compared.
void compareSubtree(const TreeNode* top, ModelNode* modelTop)
{
    std::vector<std::pair<const TreeNode*, ModelNode*>> pending{{top, modelTop}};
    while (!pending.empty()) {
        const auto [node, model] = pending.back();
        pending.pop_back();
        ASSERT_EQ(node->label(), model->label);
        if (model->twin == nullptr)
            model->twin = node;
        ASSERT_EQ(model->twin, node) << "a node moved";
        ASSERT_EQ(node->childCount(), static_cast<int>(model->children.size()));
        for (int i = 0; i < node->childCount(); ++i) {
            const TreeNode* child = node->child(i);
            ASSERT_EQ(PolygonTree::childAt(node, i), child);
            ASSERT_EQ(child->parent(), node);
            ASSERT_EQ(child->row(), i);
            pending.emplace_back(child, model->children[static_cast<std::size_t>(i)].get());
        }
    }
}

void TreeDifference::compareHeld(const Held& held)
{
    ASSERT_TRUE(held.subtree->holdsNodes());
    ASSERT_EQ(held.subtree->nodeCount(), ModelTree::subtreeSize(*held.model));
    ASSERT_EQ(PolygonTree::subtreeSize(held.subtree->top()), held.subtree->nodeCount());
    compareSubtree(held.subtree->top(), held.model.get());
    std::vector<std::string_view> labels;
    PolygonTree::visitSubtree(held.subtree->top(), [&labels](const TreeNode& node) { labels.push_back(node.label()); });
    std::vector<std::string_view> modelLabels;
    ModelTree::preorder(*held.model,
                        [&modelLabels](const ModelNode& node, std::size_t) { modelLabels.push_back(node.label); });
    ASSERT_EQ(labels, modelLabels);
}

// Everything the tree shows, against the model.
void TreeDifference::compareWhole(Side& side)
{
    const PolygonTree& tree = side.tree;
    ASSERT_EQ(tree.topLevelCount(), static_cast<int>(side.model.topLevel().size()));
    ASSERT_EQ(tree.rootNode(), tree.empty() ? nullptr : tree.topLevel(0));
    if (tree.empty()) {
        EXPECT_THROW(static_cast<void>(tree.firstTopLevel()), Failure);
    }
    for (int i = 0; i < tree.topLevelCount(); ++i) {
        ASSERT_EQ(tree.topLevel(i)->parent(), nullptr);
        ASSERT_EQ(tree.topLevel(i)->row(), i);
        compareSubtree(tree.topLevel(i), side.model.topLevel()[static_cast<std::size_t>(i)].get());
        if (testing::Test::HasFailure())
            return;
    }
    std::vector<std::pair<std::string_view, std::size_t>> visited;
    tree.visitInPreorder(
        [&visited](const TreeNode& node, std::size_t depth) { visited.emplace_back(node.label(), depth); });
    std::vector<std::pair<std::string_view, std::size_t>> modelVisited;
    for (const auto& top : side.model.topLevel())
        ModelTree::preorder(*top, [&modelVisited](const ModelNode& node, std::size_t depth) {
            modelVisited.emplace_back(node.label, depth);
        });
    ASSERT_EQ(visited, modelVisited);
    ASSERT_EQ(formatPolygonText(tree), formatModel(side.model));
    if (const std::optional<Pick> at = pick(side)) {
        int depth = 0;
        for (const ModelNode* above = at->model->parent; above != nullptr; above = above->parent)
            ++depth;
        ASSERT_EQ(at->node->depth(), depth);
        EXPECT_THROW(PolygonTree::childAt(at->node, at->node->childCount()), Failure);
        EXPECT_THROW(PolygonTree::childAt(at->node, -1), Failure);
    }
}

void TreeDifference::check(bool whole)
{
    std::array<std::size_t, 2> detached{};
    for (const Held& held : held_)
        detached[static_cast<std::size_t>(held.side)] += ModelTree::subtreeSize(*held.model);
    for (std::size_t i = 0; i < sides_.size(); ++i) {
        Side& side = sides_[i];
        SCOPED_TRACE(i == 0 ? "first tree" : "second tree");
        ASSERT_EQ(side.tree.nodeCount(), side.model.nodeCount());
        ASSERT_EQ(side.tree.empty(), side.model.topLevel().empty());
        ASSERT_EQ(side.tree.detachedNodeCount(), detached[i]);
        ASSERT_EQ(side.recorder.events, side.expected);
        side.recorder.events.clear();
        side.expected.clear();
        if (whole)
            compareWhole(side);
        if (testing::Test::HasFailure())
            return;
    }
    if (whole)
        for (const Held& held : held_)
            compareHeld(held);
}

void TreeDifference::run(int steps)
{
    for (int step = 0; step < steps; ++step) {
        // With big blocks, once halfway.
        const Op op = bigBlocks_ && step == steps / 2 ? Op::Big : pickOp();
        std::ostringstream where;
        where << "seed " << seed_ << ", step " << step << " (" << name(op) << ")";
        SCOPED_TRACE(where.str());
        apply(op);
        if (testing::Test::HasFailure())
            return;
        // Every step while the trees are small, every wholeEvery-th once they
        // are not.
        const bool small = sides_[0].tree.nodeCount() + sides_[1].tree.nodeCount() < 500;
        check(small || step % wholeEvery_ == 0 || op == Op::Big);
        if (testing::Test::HasFailure())
            return;
    }
    for (Side& side : sides_)
        while (!side.bulks.empty()) {
            side.bulks.pop_back();
            side.expect("reset");
        }
    check(true);
}

// QUORVEL_TREE_SEEDS, numbers apart by spaces or commas, or else count of a
// fixed list.
std::vector<std::uint32_t> seeds(std::size_t count)
{
    std::vector<std::uint32_t> list;
    if (const char* given = std::getenv("QUORVEL_TREE_SEEDS")) {
        std::string text(given);
        std::replace(text.begin(), text.end(), ',', ' ');
        std::istringstream in(text);
        for (std::uint32_t seed = 0; in >> seed;)
            list.push_back(seed);
    }
    if (list.empty())
        for (std::uint32_t seed = 1; seed <= count; ++seed)
            list.push_back(seed);
    return list;
}

int stepsPerSeed() { return numberFromEnvironment("QUORVEL_TREE_STEPS", 1500); }

std::string seedName(const testing::TestParamInfo<std::uint32_t>& info) { return "seed_" + std::to_string(info.param); }

class TreeDifferentialTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(TreeDifferentialTest, TreeShowsWhatThePointerTreeHolds)
{
    TreeDifference(GetParam(), false).run(stepsPerSeed());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeDifferentialTest, testing::ValuesIn(seeds(8)), seedName);

// Fewer steps, one of them appending 200000 nodes and more under one parent.
class TreeDifferentialBlocksTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(TreeDifferentialBlocksTest, TreeShowsWhatThePointerTreeHoldsAcrossBlocks)
{
    TreeDifference(GetParam(), true).run(stepsPerSeed() / 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeDifferentialBlocksTest, testing::ValuesIn(seeds(2)), seedName);

} // namespace
} // namespace quorvel
