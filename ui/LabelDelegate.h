#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace quorvel {

// Paints a node as its label alone, hides the selection while the view lacks
// the keyboard focus, shows a tooltip only for a label the view cuts short,
// and lets an edit take a label of any length.
class LabelDelegate final : public QStyledItemDelegate {
public:
    explicit LabelDelegate(QAbstractItemView* view);

    // The part of the item's cell that its label takes.
    QRect labelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QAbstractItemView* view_;
};

} // namespace quorvel
