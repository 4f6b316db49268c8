#include "ui/FailureReport.h"

#include "core/file/FailureText.h"
#include "store/format/Windows1252.h"
#include "ui/ApplicationTitle.h"
#include "ui/BusyCursor.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace quorvel {
namespace {

constexpr int kMinimumBoxWidth = 240;
constexpr int kFrameButtonsWidth = 140;

// Messages are UTF-8, but a label read from a polygon file may bring in bytes
// that are not: such a message is read through Windows-1252, as the tree
// window reads labels.
QString messageText(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError()) {
        const std::u16string wide = decodeWindows1252(bytes);
        text = QString::fromUtf16(wide.data(), qsizetype(wide.size()));
    }
    return text;
}

// A short message makes a narrow box, whose caption, the application title,
// the window manager would cut short: keep room for it and the frame's buttons.
void keepCaptionReadable(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const int captionWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
    const int width = std::max(kMinimumBoxWidth, captionWidth + kFrameButtonsWidth);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void reportFailure(QWidget* parent, std::string_view message)
{
    if (QWidget* holder = QWidget::mouseGrabber())
        holder->releaseMouse();
    BusyCursorPause normalPointer;
    QMessageBox box(QMessageBox::Critical, applicationTitle(), messageText(failureReportText(message)), QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("FailureReport"));
    box.setTextFormat(Qt::PlainText);
    keepCaptionReadable(box);
    box.exec();
}

bool runReportingFailure(QWidget* parent, const std::function<void()>& handler,
                         const std::function<void()>& beforeReport)
{
    try {
        handler();
        return true;
    } catch (const std::exception& failure) {
        if (beforeReport)
            beforeReport();
        reportFailure(parent, failure.what());
        return false;
    }
}

bool runAtWindowBoundary(QWidget* window, const std::function<void()>& handler)
{
    return runReportingFailure(window->isVisible() ? window : nullptr, handler);
}

} // namespace quorvel
