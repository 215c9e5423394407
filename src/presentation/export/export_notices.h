#pragma once

#include "domain/export/file_share_utils.h"

#include <QString>

class QWidget;

namespace tavrel {

// Tells the user how saving an export ended, on the screen of `context` (nothing when
// it is gone): `successText` with "Öffnen", which opens the file; for a file that went
// to the downloads folder also "Gespeichert in Downloads/<name>", which stays until it
// is closed and whose "Öffnen" shows the folder; "Export abgebrochen" as a warning; or
// "Fehler beim Export: " and the reason as an error.
void showSaveOutcome(QWidget* context, const SaveOutcome& outcome,
                     const QString& successText = QStringLiteral("Export erfolgreich"));
// "Gespeichert in Downloads/<name>" for a file the downloads folder took; it stays
// until it is closed, and its "Öffnen" shows the folder.
void showDownloadsNotice(QWidget* context, const QString& path);

} // namespace tavrel
