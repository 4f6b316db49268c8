#include "ui/PolygonTreeModel.h"

#include "store/Failure.h"
#include "store/format/Windows1252.h"

#include <QStringView>

#include <string>

namespace quorvel {
namespace {

// Why typed text cannot be a label: the character named by its glyph, where it
// has a visible one, and by its code point.
std::string refusedCharacterText(char32_t character)
{
    QString named = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    if (QChar::isPrint(character))
        named = QStringLiteral("«%1» (%2)").arg(QString::fromUcs4(&character, 1), named);
    return QStringLiteral("La etiqueta no puede llevar el carácter %1: los archivos de polígonos guardan sus "
                          "etiquetas en Windows-1252, que no lo tiene")
        .arg(named)
        .toStdString();
}

} // namespace

PolygonTreeModel::PolygonTreeModel(PolygonTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    tree_.addObserver(this);
}

PolygonTreeModel::~PolygonTreeModel() { tree_.removeObserver(this); }

TreeNode* PolygonTreeModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex PolygonTreeModel::indexOf(const TreeNode* node) const
{
    if (node == nullptr)
        return {};
    return createIndex(node->row(), 0, const_cast<TreeNode*>(node));
}

QModelIndex PolygonTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const TreeNode* owner = node(parent);
    return indexOf(owner != nullptr ? owner->child(row) : tree_.topLevel(row));
}

QModelIndex PolygonTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = this->node(child);
    return node != nullptr ? indexOf(node->parent()) : QModelIndex();
}

int PolygonTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode* owner = node(parent);
    return owner != nullptr ? owner->childCount() : tree_.topLevelCount();
}

int PolygonTreeModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

bool PolygonTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QString PolygonTreeModel::labelText(const TreeNode& node) { return textOfLabelBytes(node.label()); }

QString PolygonTreeModel::textOfLabelBytes(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(windows1252ToUnicode(static_cast<unsigned char>(byte)));
    return text;
}

std::string PolygonTreeModel::labelBytesOfText(const QString& text)
{
    const QStringView view(text);
    const std::u16string_view typed(view.utf16(), std::size_t(view.size()));
    // A polygon file could only hold such a label changed: refused before
    // anything is set, so the label stays as it was.
    if (const std::optional<char32_t> lacking = firstCharacterOutsideWindows1252(typed))
        throw Failure(refusedCharacterText(*lacking));
    // Each character left has a byte of its own, so other text gives other bytes.
    return encodeWindows1252(typed);
}

QVariant PolygonTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = this->node(index);
    if (node == nullptr)
        return {};
    switch (role) {
    case Qt::EditRole: return labelText(*node);
    case Qt::DisplayRole:
    // The view shows the tooltip only where the label does not fit.
    case Qt::ToolTipRole: {
        // Laying out text costs the view time in its length at every repaint
        // (a second for a million characters), so a label from a file with
        // endless lines is shown cut; editing it still gives all of it.
        // One byte is one character, so only the bytes shown are turned into text.
        const std::string_view bytes = node->label();
        if (bytes.size() <= std::size_t(kLongestShownLabel))
            return textOfLabelBytes(bytes);
        return textOfLabelBytes(bytes.substr(0, std::size_t(kLongestShownLabel))) + QChar(0x2026); // …
    }
    default: return {};
    }
}

bool PolygonTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = this->node(index);
    if (node == nullptr || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Confirming an edit without a change keeps the bytes as they were.
    if (text == labelText(*node))
        return true;
    const std::string bytes = labelBytesOfText(text);
    if (setLabel_)
        setLabel_(node, bytes);
    else
        tree_.setLabel(node, bytes);
    emit labelEdited();
    return true;
}

Qt::ItemFlags PolygonTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Qt tells the views of each change in calls that can only fail for want of
// memory. Then the views cannot be told in step: the model stops following
// the tree and, once the change is over, tells them to read it all again.
template <typename Tell>
void PolygonTreeModel::follow(Tell tell) noexcept
{
    if (lostTrack_)
        return;
    try {
        tell();
    } catch (...) {
        lostTrack_ = true;
        try {
            QMetaObject::invokeMethod(this, &PolygonTreeModel::catchUp, Qt::QueuedConnection);
        } catch (...) {
            // Not even that could be queued: the next reset of the tree catches up.
        }
    }
}

void PolygonTreeModel::catchUp()
{
    if (!lostTrack_)
        return;
    beginResetModel();
    lostTrack_ = false;
    endResetModel();
}

void PolygonTreeModel::aboutToInsert(const TreeNode* parent, int row) noexcept
{
    follow([&] { beginInsertRows(indexOf(parent), row, row); });
}

void PolygonTreeModel::inserted(const TreeNode* /*parent*/, int /*row*/) noexcept
{
    follow([&] { endInsertRows(); });
}

void PolygonTreeModel::aboutToRemove(const TreeNode* parent, int row) noexcept
{
    follow([&] { beginRemoveRows(indexOf(parent), row, row); });
}

void PolygonTreeModel::removed(const TreeNode* /*parent*/, int /*row*/) noexcept
{
    follow([&] { endRemoveRows(); });
}

void PolygonTreeModel::labelChanged(const TreeNode* node) noexcept
{
    follow([&] {
        const QModelIndex changed = indexOf(node);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    });
}

void PolygonTreeModel::aboutToReset() noexcept
{
    if (lostTrack_)
        catchUp();
    follow([&] { beginResetModel(); });
}

void PolygonTreeModel::reset() noexcept
{
    follow([&] { endResetModel(); });
}

} // namespace quorvel
