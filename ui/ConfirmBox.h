#pragma once

#include <QString>

class QWidget;

namespace quorvel {

// The modal question captioned "Confirm", with the question icon and the
// buttons "&Yes" (the default, Enter) and "&No" (Esc) side by side, centred
// below the text. True only for Yes: closing the box counts as No.
bool askConfirm(QWidget* parent, const QString& message);

} // namespace quorvel
