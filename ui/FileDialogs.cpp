#include "ui/FileDialogs.h"

#include <QFile>
#include <QFileDialog>

#include <utility>

namespace quorvel {
namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

const char* dialogName(FileDialog dialog)
{
    switch (dialog) {
    case FileDialog::OD: return "OD";
    case FileDialog::SD: return "SD";
    case FileDialog::ODP: return "ODP";
    }
    return "";
}

QString qtPatterns(const QString& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // Qt's wildcard takes the dot in "*.*" literally and would hide names without one.
        result << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    return result.join(u' ');
}

// The entry of filters that the dialog reports as chosen: Qt gives it with or
// without the pattern part that the dialog hides.
int filterIndex(const QStringList& filters, const QString& chosen)
{
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" (")))
            return int(i);
    return 0;
}

} // namespace

QStringList qtNameFilters(std::string_view filter)
{
    const QStringList parts = fromUtf8(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + qtPatterns(parts[i + 1]) + u')';
    return filters;
}

std::optional<std::string> FileDialogs::run(FileDialog dialog, const FileDialogSettings& settings, QWidget* parent)
{
    Memory& memory = memory_.at(std::size_t(dialog));
    if (!memory.nextAnswer.isEmpty()) {
        memory.file = std::exchange(memory.nextAnswer, QString());
        return QFile::encodeName(memory.file).toStdString();
    }
    QFileDialog box(parent);
    box.setObjectName(QString::fromLatin1(dialogName(dialog)));
    box.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (!settings.title.empty())
        box.setWindowTitle(fromUtf8(settings.title));
    if (dialog == FileDialog::SD) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        // An existing file is replaced without a question.
        box.setOption(QFileDialog::DontConfirmOverwrite);
    }
    box.setFileMode(settings.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    box.setDefaultSuffix(fromUtf8(settings.defaultExt));

    const QStringList filters = qtNameFilters(settings.filter);
    box.setNameFilters(filters);
    if (memory.filterIndex < filters.size())
        box.selectNameFilter(filters.at(memory.filterIndex));
    if (!memory.file.isEmpty())
        box.selectFile(memory.file);

    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    memory.file = box.selectedFiles().constFirst();
    memory.filterIndex = filterIndex(filters, box.selectedNameFilter());
    return QFile::encodeName(memory.file).toStdString();
}

void FileDialogs::answerNext(FileDialog dialog, const QString& path)
{
    memory_.at(std::size_t(dialog)).nextAnswer = path;
}

} // namespace quorvel
