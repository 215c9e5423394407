#pragma once

// How a screen produces an export file: the document is built on a worker while the
// window stays usable; a dialog with the progress and "Abbrechen" appears when that
// takes longer than a moment; then the file is saved and the outcome told on the
// screen. Cancelling, or closing the screen, while the document is built writes
// nothing.

#include "domain/export/export_task.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrel {

class ExportService;

struct ExportJob {
    // The proposed name; its extension is the only type the save dialog offers.
    QString fileName;
    // A workbook: the user may protect it with a password before it is saved.
    bool workbook = false;
    QString successText = QStringLiteral("Export erfolgreich");
    // Reads the data and builds the file. It runs on a worker: it must not touch
    // widgets, and gets only what it captured by value.
    std::function<QByteArray(ExportTask&)> build;
};

// Runs `job` for `screen`. `finished` is called on the window's thread once all is
// over, whatever the outcome, unless the screen is gone by then.
void runExport(QWidget* screen, std::shared_ptr<const ExportService> service, ExportJob job,
               std::function<void()> finished = {});

// The dialog shown while a long export is built.
class ExportProgressDialog : public QDialog {
    Q_OBJECT
public:
    // How long a build runs before the dialog shows itself.
    static constexpr int showDelayMs = 300;

    explicit ExportProgressDialog(QWidget* parent);

    void setFraction(double fraction);
    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "Abbrechen", Escape or closing the dialog.
    void cancelRequested();

public:
    void reject() override;

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tavrel
