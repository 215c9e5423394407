#pragma once

// The member export: a list of members as a workbook that the member import reads in
// again, or as a PDF table to print, with a choice of columns and data filters. It
// follows the active data mode: labels, headers and filters are those of the mode's
// import.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "data/database/tables/members_table.h"
#include "domain/export/member_export_selection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

class LabeledCheckbox;
class MultiSelectFilterField;
class Spinner;

namespace state {
class ProviderWatcher;
}

// What a list hands to the member export.
struct MemberExportRequest {
    std::optional<QList<MemberData>> members; // none: every active member of the active mode
    QString filenameBase;
    std::optional<QString> title; // none: "OG Liste Export" or "WB Liste Export"
    QStringList presetFilters;
    // Without `members`: only the active members with these row ids (MemberData::id), in
    // this order, read whole when the screen opens (lists hand over what they show).
    std::optional<QList<qint64>> memberIds = std::nullopt;
};

QString memberExportTitle(const MemberExportRequest& request, DataMode mode);

// Opens the member export over the screen of `from`.
void openMemberExport(QWidget* from, state::ProviderContainer& container, const MemberExportRequest& request);

class MemberExportScreen : public Page {
    Q_OBJECT
public:
    MemberExportScreen(state::ProviderContainer& container, MemberExportRequest request, QWidget* parent = nullptr);

    const MemberExportSelection& selection() const { return m_selection; }
    bool isExcel() const { return m_excel; }
    void setExcel(bool excel);
    bool isExporting() const { return m_exporting; }
    // The members the screen exports from (none while they load), and those that
    // pass the filters.
    std::optional<QList<MemberData>> sourceMembers() const { return m_source; }
    QList<MemberData> filteredMembers() const;
    // The proposed file name of an export now.
    QString proposedFileName() const;

    QPushButton* excelChoice() const { return m_excelChoice; }
    QPushButton* pdfChoice() const { return m_pdfChoice; }
    QPushButton* exportButton() const { return m_exportButton; }
    QLabel* countLabel() const { return m_count; }
    QLabel* selectedCountLabel() const { return m_selectedCount; }
    LabeledCheckbox* columnBox(const QString& key) const { return m_columnBoxes.value(key); }
    QList<MultiSelectFilterField*> filterFields() const { return m_filterFields.values(); }
    MultiSelectFilterField* filterField(MemberExportFilter filter) const { return m_filterFields.value(filter); }
    // The text shown instead of the cards ("Fehler: ..."), empty otherwise.
    QString stateText() const;

    void toggleColumn(const QString& key, bool selected);
    void setFilter(MemberExportFilter filter, const QStringList& values);
    // "Als Excel exportieren" / "Als PDF exportieren".
    void exportMembers();

private:
    void rebuild();
    void buildContent();
    void refreshCounts();
    void refreshButton();
    DataMode mode() const { return m_mode; }

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    MemberExportRequest m_request;
    DataMode m_mode;
    MemberExportSelection m_selection;
    std::optional<QList<MemberData>> m_source;
    bool m_excel = true;
    bool m_exporting = false;

    QStackedWidget* m_body = nullptr;
    QWidget* m_state = nullptr;
    QWidget* m_content = nullptr;
    QFrame* m_bar = nullptr;
    QPushButton* m_excelChoice = nullptr;
    QPushButton* m_pdfChoice = nullptr;
    QLabel* m_selectedCount = nullptr;
    QMap<QString, LabeledCheckbox*> m_columnBoxes;
    QMap<MemberExportFilter, MultiSelectFilterField*> m_filterFields;
    QLabel* m_count = nullptr;
    QPushButton* m_exportButton = nullptr;
    Spinner* m_spinner = nullptr;
};

} // namespace tavrel
