#include "ui/ConfirmBox.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace quorvel {
namespace {

// A message box whose buttons stand side by side, centred below the text, as
// on the desktop the program comes from. QMessageBox places them as the style
// says (Fusion: to the right) and asks the style again whenever it changes.
class CentredButtonsBox final : public QMessageBox {
public:
    CentredButtonsBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(icon, title, text, NoButton, parent)
    {
        centreButtons();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            centreButtons();
    }

private:
    void centreButtons()
    {
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->setCenterButtons(true);
    }
};

} // namespace

bool askConfirm(QWidget* parent, const QString& message)
{
    CentredButtonsBox box(QMessageBox::Question, QStringLiteral("Confirm"), message, parent);
    box.setObjectName(QStringLiteral("Confirm"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace quorvel
