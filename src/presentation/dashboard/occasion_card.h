#pragma once

// What the birthday and jubilee cards have in common: the card frame, the header (symbol,
// title, member-group filter, calendar button) and a body of entries or an empty text.

#include "core/data_mode.h"
#include "core/state/provider_watcher.h"
#include "core/widgets/icons.h"
#include "data/database/tables/members_table.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class GroupFilterButton;
class MemberEntry;
class OccasionListDialog;

class OccasionCard : public QFrame {
    Q_OBJECT
public:
    GroupFilterButton* filterButton() const { return m_filter; }
    QToolButton* calendarButton() const { return m_calendar; }
    QList<MemberEntry*> entries() const;
    // The text shown without entries; empty while entries are shown.
    QString emptyText() const;

protected:
    struct Header {
        IconKind icon;
        QString title;
        QString storedFilterKey;
        std::function<void(const QString&)> onFilter;
        QString calendarTooltip;
        std::function<void()> onCalendar;
    };
    OccasionCard(state::ProviderWatcher& watcher, const QString& objectName, const Header& header,
                 QWidget* parent);

    state::ProviderContainer& container() { return m_watcher.container(); }
    // The watcher of the screen that shows the card.
    state::ProviderWatcher& screenWatcher() { return m_watcher; }
    DataMode mode() const { return m_mode; }
    bool isWb() const;
    // The stored key as the card shows it in this mode.
    QString shownFilterKey() const;

    // What changes the stored group key of a card.
    template <typename Notifier>
    static std::function<void(const QString&)> filterSetter(state::ProviderContainer& container)
    {
        return [&container](const QString& key) { Notifier(container).setFilter(key); };
    }

    // One entry per item, or without items the empty text: "<emptyBase>" for the group
    // "alle", else "<emptyBase> (<group label>)". A long list (a large group has hundreds
    // of birthdays a day) shows its first entries at once and the others in the next
    // turns of the event loop, a batch at a time, so that the window is not held up.
    template <typename T, typename MakeEntry>
    void showEntries(const QList<T>& items, const QString& emptyBase, MakeEntry makeEntry)
    {
        if (items.isEmpty())
            setEmptyText(emptyBase);
        showEntriesFrom(items, 0, kFirstEntries, std::move(makeEntry));
    }
    // Pushes the member card on the navigator that shows this card.
    void openMemberCard(const MemberData& member);

    // Runs a list dialog modally: `setup` once, then `fill` builds its body now and again
    // whenever a provider it watched changes.
    using DialogFill = std::function<void(OccasionListDialog&, state::ProviderWatcher&)>;
    void runListDialog(IconKind icon, const std::function<void(OccasionListDialog&)>& setup, const DialogFill& fill);
    // The open action of an entry inside a dialog: closes the dialog, then shows the
    // member card.
    std::function<void()> openFromDialog(OccasionListDialog& dialog, const MemberData& member);

private:
    // The first entries come with the card; the others follow in batches, each made
    // within a few milliseconds of one turn of the event loop (making and styling an
    // entry costs the same again on a slow or busy machine, so a count would not do).
    static constexpr qsizetype kFirstEntries = 12;
    static constexpr qsizetype kEntryBatch = 60;
    static constexpr qint64 kBatchBudgetMs = 5;

    template <typename T, typename MakeEntry>
    void showEntriesFrom(const QList<T>& items, qsizetype from, qsizetype count, MakeEntry makeEntry)
    {
        const qsizetype last = std::min(items.size(), from + count);
        QElapsedTimer clock;
        clock.start();
        QWidget* batch = newEntryBatch();
        qsizetype end = from;
        while (end < last && (end == from || clock.elapsed() < kBatchBudgetMs))
            addEntry(batch, makeEntry(items[end++]));
        showEntryBatch(batch);
        if (end < items.size())
            QMetaObject::invokeMethod(
                this, [this, items, end, makeEntry] { showEntriesFrom(items, end, kEntryBatch, makeEntry); },
                Qt::QueuedConnection);
    }
    // The entries of one batch are made and styled in a hidden widget of their own,
    // which joins the card once it is full: shown one by one, each entry would lay out
    // the card and the screen around it again, the whole card for every entry.
    QWidget* newEntryBatch();
    static void addEntry(QWidget* batch, MemberEntry* entry);
    void showEntryBatch(QWidget* batch);
    void setEmptyText(const QString& base);

    state::ProviderWatcher& m_watcher;
    DataMode m_mode;
    QString m_filterKey;
    GroupFilterButton* m_filter = nullptr;
    QToolButton* m_calendar = nullptr;
    QVBoxLayout* m_body = nullptr;
    QLabel* m_empty = nullptr;
};

// "Dezember 2026": the full German month name and the year.
QString germanMonthYear(const QDate& date);
QString germanMonthName(int month);
QString dottedDate(const QDate& date);

} // namespace tavrel
