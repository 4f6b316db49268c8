#include "ui/ConfirmBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace quorvel {

bool askConfirm(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), message, QMessageBox::NoButton, parent);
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
