#pragma once

// Finding a member by words, as the committee add screens do: a search field and,
// while it holds text, the matching active members of the active data mode.

#include "core/state/provider.h"
#include "data/database/tables/members_table.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace tavrel {

class EmptyState;

namespace state {
class ProviderWatcher;
}

// The committee search: the text lower-cased and trimmed, split into words at white
// space. One word: part of the first name, the last name or the member number. Several:
// each word part of the first name, the last name, both joined by a blank, or the
// member number. No word (only blanks): every member.
bool committeeSearchMatches(const MemberData& member, const QString& text);

class MemberPicker : public QWidget {
    Q_OBJECT
public:
    explicit MemberPicker(state::ProviderContainer& container, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // Whether the results are shown (the field holds text).
    bool isSearching() const;
    // "First Last" of each listed member, in list order.
    QStringList resultNames() const;
    // The text shown instead of results ("Keine Mitglieder gefunden", "Fehler: ..."),
    // empty while results are listed.
    QString resultMessage() const;
    // Does what tapping the result row does: chooses that member and empties the search.
    void choose(int row);

Q_SIGNALS:
    void memberChosen(const tavrel::MemberData& member);

private:
    void refresh();
    void showMessage(const QString& text);

    state::ProviderWatcher* m_watcher;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_results = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_message = nullptr;
    EmptyState* m_noneFound = nullptr;
    QWidget* m_loading = nullptr;
    QList<MemberData> m_shown;
};

} // namespace tavrel
