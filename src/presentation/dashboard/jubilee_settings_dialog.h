#pragma once

// The jubilee settings of the jubilee dialog: the period it lists (not stored) and the
// two jubilee-year settings (stored). Nothing is written before "Anwenden".

#include "core/state/provider.h"

#include <QColor>
#include <QDate>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrel {

class WriteGate;

// A calendar between 1 January 2000 and 1 January 2100; none when cancelled.
std::optional<QDate> pickDate(QWidget* parent, const QDate& initial);

class JubileeSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit JubileeSettingsDialog(state::ProviderContainer& container, QWidget* parent = nullptr);

    // Opens the sheet modally over `over`.
    static void open(QWidget* over, state::ProviderContainer& container);

    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    std::optional<int> extraYear() const { return m_extraYear; }
    std::optional<int> allFromYear() const { return m_allFromYear; }
    // Whether the year settings were there when the sheet opened (else their rows are
    // not shown and "Anwenden" keeps the stored values).
    bool yearSettingsLoaded() const { return m_loaded; }

    QPushButton* yearChip(int year) const;
    QLineEdit* extraYearField() const { return m_extraField; }
    QLineEdit* allFromField() const { return m_allFromField; }
    QPushButton* applyButton() const { return m_apply; }

    void setQuickRange(int year);
    void pickFrom();
    void pickTo();
    void apply();

private:
    void loadSettings();
    void pickEnd(bool from);
    void refresh();
    QWidget* yearRow(const QString& label, const QString& hint, std::optional<int> value, QLineEdit*& field,
                     QLabel*& suffix);

    state::ProviderContainer& m_container;
    QDate m_from;
    QDate m_to;
    std::optional<int> m_extraYear;
    std::optional<int> m_allFromYear;
    bool m_loaded = false;

    QList<QPushButton*> m_chips;
    QPushButton* m_fromButton = nullptr;
    QPushButton* m_toButton = nullptr;
    QLineEdit* m_extraField = nullptr;
    QLabel* m_extraSuffix = nullptr;
    QLineEdit* m_allFromField = nullptr;
    QLabel* m_allFromSuffix = nullptr;
    QPushButton* m_apply = nullptr;
    WriteGate* m_writes = nullptr;
};

} // namespace tavrel
