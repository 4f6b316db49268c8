#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace quorvel {

// Answers the modal windows that come up, one step per window in order, and
// records each one's caption. A window with no step left is recorded and
// closed, so that a test never hangs on an unexpected question.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        connect(&poll_, &QTimer::timeout, this, &ModalScript::check);
        poll_.start(10);
    }

    void then(Step step) { steps_.push_back(std::move(step)); }

    QStringList captions;
    bool done() const { return steps_.empty(); }

private:
    void check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            current_ = nullptr;
            return;
        }
        if (modal == current_.data())
            return;
        current_ = modal;
        captions << modal->windowTitle();
        if (steps_.empty()) {
            modal->close();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
        // A step that failed half way leaves its window up: close it, so that
        // the test goes on to report the failure.
        QTimer::singleShot(3000, modal, [modal] {
            if (modal->isVisible())
                modal->close();
        });
    }

    QTimer poll_;
    QPointer<QWidget> current_;
    std::deque<Step> steps_;
};

} // namespace quorvel
