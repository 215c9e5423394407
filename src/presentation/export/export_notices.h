#pragma once

#include "domain/export/file_share_utils.h"

#include <QString>

class QWidget;

namespace tavrel {

// How one kind of save words the end of a save. Every kind says a file that went to
// the downloads folder the same way (see showSaveOutcome).
struct SaveNoticeTexts {
    // Saved where the user chose: this success notice; empty: none (a run of several
    // files that reports its count at the end).
    QString saved = QStringLiteral("Export erfolgreich");
    // The success notice has "Öffnen", which opens the file.
    bool openSaved = true;
    // Cancelled: this warning; empty: none.
    QString cancelled = QStringLiteral("Export abgebrochen");
    // Failed: the error notice of this prefix and the reason ...
    QString failedPrefix = QStringLiteral("Fehler beim Export: ");
    // ... or, when set, this warning instead.
    QString failedWarning;
};

// Tells the user how saving ended, on the screen of `context` (nothing when it is
// gone), in one notice. A file that the chosen place could not take and the downloads
// folder took says so alone: "„<place>“ konnte nicht gespeichert werden – gespeichert
// in Downloads/<name>", which stays until it is closed and whose "Öffnen" shows the
// folder; no success notice then speaks of the chosen place.
void showSaveOutcome(QWidget* context, const SaveOutcome& outcome, const SaveNoticeTexts& texts);
void showSaveOutcome(QWidget* context, const SaveOutcome& outcome,
                     const QString& successText = QStringLiteral("Export erfolgreich"));

// The text of the notice of a file the downloads folder took.
QString downloadsFallbackText(const SaveOutcome& outcome);

} // namespace tavrel
