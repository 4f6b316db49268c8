#pragma once

#include "store/tree/PolygonTree.h"

#include <QAbstractItemModel>

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// The polygon tree as an item model: one column, an index per node whose
// internal pointer is the node itself, so the view reads the store's own tree
// and every lookup is O(1) through TreeNode::parent() and row(). The model
// follows the tree through its observer calls: appends and deletions become
// row insertions and removals, a label change a dataChanged, and a bulk update
// (a polygon file load) a model reset.
//
// Labels are bytes shown as Windows-1252 text; an edit stores the typed text by
// the same code page, and text with a character the code page lacks is refused
// with a Failure naming it (the label stays as it was).
class PolygonTreeModel final : public QAbstractItemModel, private TreeObserver {
    Q_OBJECT
public:
    explicit PolygonTreeModel(PolygonTree& tree, QObject* parent = nullptr);
    ~PolygonTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // How an edit through setData gives a node its new label bytes; by
    // default PolygonTree::setLabel. The tree window sets the editor's, which
    // keeps the edit for undo.
    using LabelSetter = std::function<void(TreeNode*, std::string_view)>;
    void setLabelSetter(LabelSetter setter) { setLabel_ = std::move(setter); }

    // The node behind an index; nullptr for the invalid index.
    TreeNode* node(const QModelIndex& index) const;
    // The index of a node; the invalid index for nullptr.
    QModelIndex indexOf(const TreeNode* node) const;

    static QString labelText(const TreeNode& node);
    // Label bytes as text, a character for each byte by Windows-1252.
    static QString textOfLabelBytes(std::string_view bytes);
    // Typed text as label bytes, by Windows-1252; a Failure for a character
    // it lacks.
    static std::string labelBytesOfText(const QString& text);
    // The most characters of a label the view shows; longer ones end in "…".
    static constexpr qsizetype kLongestShownLabel = 1024;

signals:
    // An edit through setData gave a node other label bytes.
    void labelEdited();

private:
    void aboutToInsert(const TreeNode* parent, int row) noexcept override;
    void inserted(const TreeNode* parent, int row) noexcept override;
    void aboutToRemove(const TreeNode* parent, int row) noexcept override;
    void removed(const TreeNode* parent, int row) noexcept override;
    void labelChanged(const TreeNode* node) noexcept override;
    void aboutToReset() noexcept override;
    void reset() noexcept override;
    // Passes a change on to the views, or stops following when that fails.
    template <typename Tell>
    void follow(Tell tell) noexcept;
    // Tells the views to read the whole tree again after the model lost track.
    void catchUp();

    PolygonTree& tree_;
    LabelSetter setLabel_;
    bool lostTrack_ = false; // the views missed a change and read it all again soon
};

} // namespace quorvel
