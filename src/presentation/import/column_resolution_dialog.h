#pragma once

#include "domain/common/ordered_text_map.h"
#include "domain/import/column_mapping_service.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrel {

// Lets the user point each expected column that the file lacks at a column the file
// has, or leave it out. Member number, last name and first name cannot be left out.
// The resulting mapping is for one import only and is never stored.
class ColumnResolutionDialog : public QDialog {
    Q_OBJECT
public:
    ColumnResolutionDialog(ColumnMatchResult result, FieldLabels labels, QWidget* parent = nullptr);

    // Runs the dialog through the platform's message boxes: the mapping to import
    // with, or nothing when the user cancelled.
    static std::optional<ColumnMapping> resolve(QWidget* parent, const ColumnMatchResult& result,
                                                const FieldLabels& labels);

    // The fields that must be assigned, in this order.
    static QStringList requiredFields();
    static bool isRequired(const QString& field);

    // The missing fields as rows: required ones first, each group in the mapping's order.
    QStringList rowOrder() const { return m_rows; }
    // The headers a row offers: the file's, in file order, without empty ones, the
    // matched ones and those chosen in other rows.
    QStringList availableColumns(const QString& field) const;
    bool allRequiredAssigned() const;
    // The matched entries plus every missing field with a chosen header.
    ColumnMapping buildResolvedMapping() const;

    std::optional<QString> selection(const QString& field) const;
    // Chooses a header for a row (nothing: "Ignorieren") and redraws every row.
    void select(const QString& field, const std::optional<QString>& header);

    // What a row shows, for tests and the row itself.
    QString labelText(const QString& field) const;
    QComboBox* comboFor(const QString& field) const { return m_combos.value(field); }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void buildRow(QWidget* list, const QString& field);
    void refreshRows();
    void refreshCombo(const QString& field);

    ColumnMatchResult m_result;
    FieldLabels m_labels;
    QStringList m_rows;
    QMap<QString, std::optional<QString>> m_selections;
    QMap<QString, QComboBox*> m_combos;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tavrel
