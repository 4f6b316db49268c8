#include "ui/PictureLabel.h"

#include <QLabel>

namespace quorvel {

QLabel* newPictureLabel(QWidget* area, const QString& objectName)
{
    auto* label = new QLabel(area);
    label->setObjectName(objectName);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setAutoFillBackground(true);
    label->setMargin(3);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

} // namespace quorvel
