#pragma once

// "Delegation exportieren": the officer chooses delegates, the member fields to pass on
// and the formats; one file per chosen delegate and format is made off the window's
// thread and offered in the save dialog, one after the other. Each file holds the
// members of the active mode assigned to that delegate on the phone list.

#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "domain/delegation/delegation_export_service.h"
#include "domain/export/file_share_utils.h"
#include "domain/phone_list/phone_list_rules.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

namespace state {
class ProviderWatcher;
}
namespace jobs {
class JobRunner;
}

class BusyButton;
class JobProgress;

enum class DelegationFormat { json, pdf, excel };

// "Es wird eine Datei pro Delegiertem erstellt (3 Delegierte × JSON + Excel = 6 Dateien)";
// empty for fewer than two delegates.
QString delegationExportSummary(int delegates, const QList<DelegationFormat>& formats);

// The closing notice of a run: every file saved is counted, and it says where each
// went, by folder: "2 Dateien erfolgreich exportiert nach „/home/anna/Delegation“."; when
// a chosen place could not take a file and the downloads folder did, "3 Dateien
// exportiert: 2 nach „/home/anna/Delegation“, 1 nach Downloads („/media/stick“ nicht
// beschreibbar)." Empty when nothing was saved.
QString delegationExportNotice(const QList<SaveOutcome>& saved);

class DelegationExportScreen : public Page {
    Q_OBJECT
public:
    explicit DelegationExportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~DelegationExportScreen() override;

    // The controls, for the keyboard and for tests.
    QCheckBox* allDelegatesBox() const { return m_allBox; }
    QList<QCheckBox*> delegateBoxes() const { return m_delegateBoxes; }
    QCheckBox* fieldBox(DelegationExportField field) const;
    QCheckBox* formatBox(DelegationFormat format) const;
    BusyButton* exportButton() const { return m_exportButton; }
    // "Abbrechen" beside the export button, shown while an export runs.
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The progress of the file being made; its dialog shows when that takes a while.
    JobProgress* progress() const { return m_progress; }
    // The summary line; empty while it is hidden.
    QString summaryText() const;
    // The text shown instead of the sections ("Keine Delegierten vorhanden.", "Fehler: …").
    QString stateText() const;

    QList<DelegationExportField> chosenFields() const { return m_fields; }
    QList<DelegationFormat> chosenFormats() const;
    // At least one delegate, field and format chosen, the phone list read, and no
    // export running.
    bool canExport() const;
    bool isRunning() const { return m_run != nullptr; }

    // "Alle auswählen": clears the choice when every delegate is chosen, else chooses all.
    void toggleAll();
    void setDelegateChosen(qint64 id, bool chosen);
    void setFieldChosen(DelegationExportField field, bool chosen);
    void setFormatChosen(DelegationFormat format, bool chosen);
    // "Exportieren".
    void runExport();
    // "Abbrechen": the file being made is not saved and no further file is made;
    // files saved before stay.
    void cancelExport();

private:
    struct Run;
    void rebuild();
    void refreshControls();
    void buildSections(const QList<DelegateData>& delegates);
    void startRun(const QList<DelegateData>& delegates, const QString& exportedBy);
    void nextFile();
    void fileBuilt(const QFuture<QByteArray>& done, const QString& name);
    void finishRun(bool cancelled = false);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    QStackedWidget* m_body = nullptr;
    QWidget* m_state = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_delegateRows = nullptr;
    QCheckBox* m_allBox = nullptr;
    QList<QCheckBox*> m_delegateBoxes;
    QList<QCheckBox*> m_fieldBoxes;
    QList<QCheckBox*> m_formatBoxes;
    QLabel* m_summary = nullptr;
    BusyButton* m_exportButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    jobs::JobRunner* m_builds;
    JobProgress* m_progress;
    QList<qint64> m_shownDelegates;

    QSet<qint64> m_chosen;
    QList<DelegationExportField> m_fields;
    QList<DelegationFormat> m_formats;
    std::unique_ptr<Run> m_run;
};

} // namespace tavrel
