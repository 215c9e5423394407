#pragma once

// Saving an export: the user picks the place in the save dialog, the file is written off
// the window's thread, and the caller learns one of three outcomes.

#include <QByteArray>
#include <QFuture>
#include <QString>

class QWidget;

namespace tavrel {

enum class SaveStatus { saved, cancelled, failed };

struct SaveOutcome {
    SaveStatus status = SaveStatus::cancelled;
    QString path; // saved: the file written
    QString message; // failed: what went wrong, in German
    // Saved to the downloads folder because the chosen place failed: `refusedPlace` is
    // that place (the chosen path, or the proposed name when no dialog could be shown).
    bool inDownloads = false;
    QString refusedPlace;

    static SaveOutcome saved(const QString& path);
    static SaveOutcome savedInDownloads(const QString& path, const QString& refusedPlace = QString());
    static SaveOutcome cancelled();
    static SaveOutcome failed(const QString& message);
    bool isSaved() const { return status == SaveStatus::saved; }
};

class FileShareUtils {
public:
    // Opens the save dialog with `fileName` suggested and its extension as the only
    // type. The dialog puts the extension on a name typed without it, and a file that
    // already exists under the final name is replaced only after the user agreed. The
    // bytes are written whole (a new file, or the old one replaced at once) off the
    // window's thread. When the dialog cannot be shown or the file cannot be written,
    // the file goes to the downloads folder under a name that is still free. Empty
    // bytes are refused as a failure: nothing is written.
    static QFuture<SaveOutcome> saveOrShare(QWidget* context, const QByteArray& bytes, const QString& fileName);

    // The downloads fallback: `fileName` in `folder`, or the first of "stem_1.ext",
    // "stem_2.ext" ... that does not exist; an existing file is never replaced and the
    // folder is never created. Runs on the calling thread.
    static SaveOutcome saveToFolder(const QString& folder, const QByteArray& bytes, const QString& fileName);

    // The type entry of the save dialog for an extension ("xlsx" -> Excel-Arbeitsmappe).
    static QString typeLabel(const QString& extension);
};

} // namespace tavrel
