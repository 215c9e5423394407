#pragma once

// The member-group filter of the birthday and jubilee cards: a button that shows the
// symbol of the chosen group and offers the groups in a menu.

#include "core/widgets/icons.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

class QMenu;

namespace tavrel {

// "Alle Mitglieder" for "alle" and for every key it does not know.
QString groupFilterLabel(const QString& key);
IconKind groupFilterIcon(const QString& key);
// In mode "lf" the seniors and civil servants groups do not exist and read as "alle".
QString coerceGroupFilterForMode(const QString& key, bool isWbMode);
// The keys the menu offers, in order.
QStringList groupFilterKeys(bool isWbMode);

class GroupFilterButton : public QToolButton {
    Q_OBJECT
public:
    GroupFilterButton(const QString& currentKey, bool isWbMode,
                      std::function<void(const QString&)> onSelected, QWidget* parent = nullptr);

    QString shownKey() const { return m_shownKey; }
    // The menu's entries in order (their data is the group key).
    QList<QAction*> entries() const;
    // What choosing an entry does.
    void choose(const QString& key);

private:
    // The menu's rows are made when it is first needed: a card shows the button at once,
    // its menu seldom.
    void fillMenu() const;

    QString m_shownKey;
    bool m_wbMode;
    QMenu* m_menu = nullptr;
    std::function<void(const QString&)> m_onSelected;
};

} // namespace tavrel
