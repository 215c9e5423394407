#pragma once

// Dates on the committee screens: the one text form, and a date row that keeps the
// stored date apart from what the user typed or picked, so that a date nobody touched
// is never rewritten (a picker clamps what it shows to its own range).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

class QToolButton;

namespace tavrel {

class DateField;

// Day and month with two digits, the year as its plain number: "05.07.2021".
QString formatCommitteeDate(const QDateTime& dateTime);

// A row of a caption and a date field (typed, or picked from its calendar). A typed or
// picked day replaces the shown date at midnight.
class DateRow : public QWidget {
    Q_OBJECT
public:
    DateRow(const QString& caption, std::optional<QDateTime> stored, QWidget* parent = nullptr);

    // What the row stands for: the typed or picked day, else the stored date; none when
    // the field was emptied or holds no date.
    std::optional<QDateTime> value() const;
    // The typed or picked day only: what the user changed.
    std::optional<QDateTime> picked() const;

    // The days that may be typed or picked; without a first or last day, 1 January 2000
    // to 1 January 2100.
    void setRange(const QDate& first, const QDate& last);
    // Narrows only what the calendar offers (the typed date is judged by the range).
    void setCalendarRange(const QDate& first, const QDate& last);
    // The text shown while the row has no date (the calendar then opens on today).
    void setEmptyText(const QString& text);
    // Offers a button that empties the row (an optional date); without it the row
    // needs a date.
    void setClearable(bool clearable);
    void clear();

    QString shownText() const;
    DateField* field() const { return m_field; }
    // Why the typed text cannot be taken; none when it can.
    std::optional<QString> problem() const;
    // Opens the calendar, as its button does.
    void openPicker();

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::optional<QDateTime> m_stored;
    QString m_emptyText;
    DateField* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    bool m_clearable = false;
};

} // namespace tavrel
