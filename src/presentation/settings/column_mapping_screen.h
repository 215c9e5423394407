#pragma once

// "Import-Spalten": which column header of an import file feeds which field, for each
// of the four member imports, and how the master-data import reads the local group's
// name and the data date from the file name. Mapping edits and the file-name ending
// wait for "Speichern"; the resets and the detection switch are written at once.

#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "domain/settings/column_mapping_draft.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QStackedWidget;

namespace tavrel {

class SettingsSection;
class WriteGate;

// "Spalte auswählen": the headers of the last file of a kind, searchable; answers the
// chosen header.
class HeaderPickerDialog : public QDialog {
    Q_OBJECT
public:
    HeaderPickerDialog(const QStringList& headers, const QString& current, QWidget* parent = nullptr);

    // The headers that contain the text, in their order, ignoring case; all for "".
    static QStringList matching(const QStringList& headers, const QString& search);

    QLineEdit* searchField() const { return m_search; }
    QStringList shownHeaders() const;
    // The centred text shown instead of the list, "" while the list shows.
    QString emptyText() const;
    // The row the current header has, -1 when none.
    int selectedRow() const;
    // Closes the dialog with this header, as a click on its row does.
    void choose(const QString& header);
    std::optional<QString> chosen() const { return m_chosen; }

private:
    void filter(const QString& search);

    QStringList m_headers;
    QString m_current;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    std::optional<QString> m_chosen;
};

class ColumnMappingScreen : public Page {
    Q_OBJECT
public:
    // `initialSection`: the panel that starts open ("filename", "stammdaten",
    // "bewegungen", "xlsx" or "lf"); any other key opens none.
    ColumnMappingScreen(state::ProviderContainer& container, const QString& initialSection,
                        QWidget* parent = nullptr);

    void applyTheme() override { rebuild(); }

    bool isLoading() const { return m_loading; }
    bool hasUnsavedChanges() const { return m_unsaved; }
    QAction* saveAction() const { return m_saveAction; }
    const ColumnMappingDraft& draft() const { return m_draft; }

    // The panels: "filename" and the four section keys.
    SettingsSection* panel(const QString& key) const;
    // The header field of a row while its panel is open.
    QLineEdit* headerField(const QString& sectionKey, const QString& fieldKey) const;
    // The row labels of an open panel, in order (a required field's label starts with "* ").
    QStringList rowLabels(const QString& sectionKey) const;
    QLineEdit* suffixField() const;
    QCheckBox* autoDetectSwitch() const;
    QString expectedFormatText() const;

    // A row's arrow: the header picker over the section's last headers.
    void pickHeader(const QString& sectionKey, const QString& fieldKey);
    void saveAllMappings();
    void resetMapping(const QString& sectionKey);
    void resetFilenamePattern();
    void setAutoDetect(bool enabled);

private:
    void load();
    void loaded(ColumnMappingDraft draft);
    void rebuild();
    void setUnsaved(bool unsaved);
    void refreshSubtitles();
    void reopen(SettingsSection* panel);
    void showSuffix();
    int sectionIndex(const QString& key) const;
    QWidget* buildFilenameContent();
    QWidget* buildMappingContent(int index);

    state::ProviderContainer& m_container;
    QString m_initialSection;
    WriteGate* m_gate = nullptr;
    QAction* m_saveAction = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QPointer<SettingsSection>> m_panels;
    ColumnMappingDraft m_draft;
    QString m_patternWarning;
    bool m_loading = true;
    bool m_unsaved = false;
    bool m_built = false;
};

} // namespace tavrel
