#pragma once

// The three movement lists (entries, changes of local group, exits) and their cards.

#include "core/state/provider.h"
#include "data/database/tables/movements_table.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

namespace state {
class ProviderWatcher;
}

enum class MovementKind { entry, ogChange, exit };

// One movement: the name, what kind of movement it is with its dates or groups, company
// and workplace, and the contact buttons of the address the movement carries.
class MovementCard : public QFrame {
    Q_OBJECT
public:
    MovementCard(state::ProviderContainer& container, MovementKind kind, const MovementData& movement,
                 QWidget* parent = nullptr);

    // Every text the card shows, top to bottom.
    QStringList texts() const;
    QStringList contactTooltips() const;
};

class MovementList : public QWidget {
    Q_OBJECT
public:
    MovementKind kind() const { return m_kind; }
    // Recomputes the list (the pull-down of a touch screen; F5 here).
    void reload();

    QList<MovementCard*> cards() const;
    // The banner above the changes of local group; empty when none is shown.
    QString bannerText() const;
    // The title and message of the empty state, or the loading or error text; empty
    // while cards are shown.
    QString stateText() const;

protected:
    MovementList(state::ProviderContainer& container, MovementKind kind, QWidget* parent);

private:
    void rebuild();
    const state::AsyncProvider<QList<MovementData>>& provider() const;

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    MovementKind m_kind;
    QStackedWidget* m_body = nullptr;
    QWidget* m_state = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<MovementCard*> m_cards;
};

// Entries since the first day of the current month.
class EntryList : public MovementList {
    Q_OBJECT
public:
    explicit EntryList(state::ProviderContainer& container, QWidget* parent = nullptr)
        : MovementList(container, MovementKind::entry, parent)
    {
    }
};

// Changes of local group, with the group's name above them.
class OgChangeList : public MovementList {
    Q_OBJECT
public:
    explicit OgChangeList(state::ProviderContainer& container, QWidget* parent = nullptr)
        : MovementList(container, MovementKind::ogChange, parent)
    {
    }
};

// Exits, latest first.
class ExitList : public MovementList {
    Q_OBJECT
public:
    explicit ExitList(state::ProviderContainer& container, QWidget* parent = nullptr)
        : MovementList(container, MovementKind::exit, parent)
    {
    }
};

} // namespace tavrel
