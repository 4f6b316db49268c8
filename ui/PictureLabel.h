#pragma once

class QLabel;
class QString;
class QWidget;

namespace quorvel {

// A short note shown over the picture area (the zoom, the edit mode), in the
// tooltip's colours, hidden until shown. It lets every press through: a
// press where it shows is the picture's.
QLabel* newPictureLabel(QWidget* area, const QString& objectName);

} // namespace quorvel
