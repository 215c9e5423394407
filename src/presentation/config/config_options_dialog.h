#pragma once

// The check-box dialog in which the officer picks the groups of a configuration export
// or import, in seven collapsible sections. "Alle" ticks every offered group, "Keine"
// none; the confirming button stays disabled while nothing is ticked.

#include "domain/config/config_options.h"

#include <QDialog>
#include <QMap>
#include <QSet>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tavrel {

class LabeledCheckbox;
struct ConfigPreview;

class ConfigOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ConfigOptionsDialog(const QString& title, const QString& confirmLabel, const QSet<ConfigOption>& enabledOptions,
                        const QSet<ConfigOption>& initiallySelected, const QMap<ConfigOption, QString>& labelOverrides,
                        QWidget* header, QWidget* parent = nullptr);

    ConfigOptions selection() const;
    void selectAll(bool all);
    LabeledCheckbox* checkbox(ConfigOption option) const { return m_boxes.value(option); }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void choose(ConfigOption option, bool chosen);
    void refresh();

    QSet<ConfigOption> m_enabled;
    QSet<ConfigOption> m_selected;
    QMap<ConfigOption, LabeledCheckbox*> m_boxes;
    QPushButton* m_confirm = nullptr;
};

// The scrolling body of a configuration dialog below its heading, filling `column`;
// its content goes into the returned column.
QVBoxLayout* configDialogBody(QDialog* dialog, QVBoxLayout* column);

// "Export-Optionen": every group offered, none ticked. Nothing when cancelled.
std::optional<ConfigExportOptions> askConfigExportOptions(QWidget* parent);
// "Import-Optionen": the groups the file holds, all ticked, with the file's counts,
// version and export date. Nothing when cancelled.
std::optional<ConfigImportOptions> askConfigImportOptions(QWidget* parent, const ConfigPreview& preview);

} // namespace tavrel
