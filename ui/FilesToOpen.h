#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QUrl;

namespace quorvel {

// The files a user hands the editor at once, on the command line or by
// dropping them on the window: the first picture and the first polygon file
// among them. A polygon file is told by its ".plg" ending, in any case; any
// other file is taken for a picture, which the picture loader then accepts or
// refuses as it does a file chosen in its dialog.
struct FilesToOpen {
    QString picture;
    QString polygons;

    bool empty() const noexcept { return picture.isEmpty() && polygons.isEmpty(); }
};

bool isPolygonFileName(const QString& name);
FilesToOpen filesToOpen(const QStringList& names);
// The local files among dropped URLs; other URLs are passed over.
FilesToOpen filesToOpen(const QList<QUrl>& urls);

} // namespace quorvel
