/*
 * Qt-widget file dialogs for opening and saving. openFile asks for a path through pickOpenPath and
 * then reads the whole file. pickSavePath builds a save dialog with German labels, starting in the
 * downloads folder when the suggested name is relative. A cancelled dialog or an empty choice
 * gives std::nullopt.
 */
#include "core/platform/file_dialogs.h"

#include "core/platform/platform.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tavrel::platform {

namespace {

// Joins the filters with ";;" as QFileDialog expects; two filters give "A;;B", and no filters give
// an empty string.
QString qtFilterString(const QList<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters)
        parts << f.toQtFilter();
    return parts.join(QStringLiteral(";;"));
}

} // namespace

std::optional<OpenedFile> QtFileDialogs::openFile(QWidget* parent, const QString& title,
                                                  const QList<FileFilter>& filters)
{
    const std::optional<QString> path = pickOpenPath(parent, title, filters);
    if (!path)
        return std::nullopt;
    return readWholeFile(*path);
}

std::optional<QString> QtFileDialogs::pickOpenPath(QWidget* parent, const QString& title,
                                                   const QList<FileFilter>& filters)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), qtFilterString(filters));
    // The dialog returns an empty string when it is cancelled.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtFileDialogs::pickSavePath(QWidget* parent, const QString& title,
                                                   const QString& suggestedName,
                                                   const QList<FileFilter>& filters)
{
    QString start = suggestedName;
    if (QFileInfo(suggestedName).isRelative()) {
        // Needs a registered Directories service, or Platform throws.
        const QString downloads = Platform::directories().downloadsDir();
        start = QDir(downloads).filePath(suggestedName);
    }
    QFileDialog dialog(parent, title.isEmpty() ? QStringLiteral("Speichern unter") : title, start,
                       qtFilterString(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // chooseSavePath asks about replacing, once the final name is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The first extension of the first filter is appended when the user types a name without a
    // suffix.
    if (!filters.isEmpty() && !filters.first().extensions.isEmpty())
        dialog.setDefaultSuffix(filters.first().extensions.first());
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // Guards against an accepted dialog that reports no usable selection.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace tavrel::platform
