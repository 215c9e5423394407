#pragma once

// Dates on the committee screens: the one text form, the picker, and a date row that
// keeps the stored date apart from what the user picked, so that a date nobody touched
// is never rewritten (a picker clamps what it shows to its own range).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace tavrel {

// Day and month with two digits, the year as its plain number: "05.07.2021".
QString formatCommitteeDate(const QDateTime& dateTime);

// A row of a caption, the date (or a text for none) and a calendar symbol; a click
// opens the picker. A picked day replaces the shown date at midnight.
class DateRow : public QWidget {
    Q_OBJECT
public:
    DateRow(const QString& caption, std::optional<QDateTime> stored, QWidget* parent = nullptr);

    // What the row stands for: the picked day, else the stored date.
    std::optional<QDateTime> value() const;
    // The picked day only: what the user changed.
    std::optional<QDateTime> picked() const { return m_picked; }

    // The days the picker offers; without a first or last day, 1 January 2000 to
    // 1 January 2100.
    void setRange(const QDate& first, const QDate& last);
    // The text shown while the row has no date (the picker then opens on today).
    void setEmptyText(const QString& text);
    // Offers a button that empties the row (an optional date).
    void setClearable(bool clearable);
    void clear();

    QString shownText() const;
    // What a click does: opens the picker.
    void openPicker();

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::optional<QDateTime> m_stored;
    std::optional<QDateTime> m_picked;
    bool m_cleared = false;
    QDate m_first{2000, 1, 1};
    QDate m_last{2100, 1, 1};
    QString m_emptyText;
    QLabel* m_value = nullptr;
    QToolButton* m_clear = nullptr;
};

} // namespace tavrel
