/*
 * Defines the member-group filter: a fixed table of group keys, labels and icons, lookups that
 * fall back to the first entry, a rule that drops two groups in WB mode, and a tool button whose
 * menu lists the groups. The menu is filled with one widget row per key when it is first about to
 * show or when entries() is first called. Choosing a row hides the menu and passes the key to
 * onSelected. The button never changes m_shownKey itself, which stays the key it was given,
 * coerced for the mode.
 */
#include "presentation/dashboard/group_filter_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace tavrel {

namespace {

struct GroupEntry {
    const char* key;
    const char* label;
    IconKind icon;
};

// The order here is the menu order, and the first entry is the fallback for unknown keys.
const GroupEntry kGroups[] = {
    {"alle", "Alle Mitglieder", IconKind::people},
    {"jugend", "Jugend", IconKind::schoolCap},
    {"senioren", "Senioren", IconKind::elderly},
    {"beamte", "Beamte", IconKind::publicBuilding},
    {"frauenvertretung", "Frauenvertretung", IconKind::female},
    {"sbv", "SBV", IconKind::accessibility},
};

// Searches linearly, and an unknown key returns kGroups[0]. For example, entryFor("xyz") gives
// "Alle Mitglieder" with the people icon.
const GroupEntry& entryFor(const QString& key)
{
    for (const GroupEntry& entry : kGroups)
        if (key == QLatin1String(entry.key))
            return entry;
    return kGroups[0];
}

// senioren and beamte are the two keys that WB mode drops.
bool onlyInLocalGroup(const QString& key)
{
    return key == QLatin1String("senioren") || key == QLatin1String("beamte");
}

// One menu row: the group's symbol (a tick for the shown group) and its label, bold in
// the accent colour while shown.
QWidget* menuRow(const QString& key, bool shown, std::function<void()> onClick)
{
    // The row is created without a parent, and the QWidgetAction it is handed to as the default
    // widget takes ownership of it.
    auto* row = new Clickable<QWidget>(std::move(onClick));
    row->setObjectName(QStringLiteral("groupFilterRow"));
    // WA_Hover makes the :hover selector apply to a plain QWidget, and WA_StyledBackground lets
    // the hover background paint.
    row->setAttribute(Qt::WA_Hover, true);
    row->setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(row, [](const ThemeData& look) {
        return QStringLiteral("QWidget#groupFilterRow:hover { background-color: %1; }")
            .arg(cssColor(withOpacity(look.accent, 0.11)));
    });
    row->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 8, 24, 8);
    layout->setSpacing(12);
    auto* symbol = new QLabel(row);
    theme::setPixmap(symbol, shown ? IconKind::check : groupFilterIcon(key),
                     shown ? &ThemeData::primary : &ThemeData::mutedText, 20);
    layout->addWidget(symbol);
    auto* label = new QLabel(groupFilterLabel(key), row);
    if (shown) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        theme::setTextColor(label, &ThemeData::primary);
    }
    layout->addWidget(label, 1);
    return row;
}

} // namespace

QString groupFilterLabel(const QString& key)
{
    return QString::fromUtf8(entryFor(key).label);
}

IconKind groupFilterIcon(const QString& key)
{
    return entryFor(key).icon;
}

QString coerceGroupFilterForMode(const QString& key, bool isWbMode)
{
    // For example, senioren in WB mode becomes alle. Outside WB, every key passes through
    // unchanged, including unknown ones.
    return isWbMode && onlyInLocalGroup(key) ? QStringLiteral("alle") : key;
}

// WB mode yields alle, jugend, frauenvertretung and sbv, and other modes yield all six keys.
QStringList groupFilterKeys(bool isWbMode)
{
    QStringList keys;
    for (const GroupEntry& entry : kGroups)
        if (!isWbMode || !onlyInLocalGroup(QLatin1String(entry.key)))
            keys.append(QLatin1String(entry.key));
    return keys;
}

// The key is coerced before it is stored, so the icon and tooltip show alle for a group that WB
// mode lacks.
GroupFilterButton::GroupFilterButton(const QString& currentKey, bool isWbMode,
                                     std::function<void(const QString&)> onSelected, QWidget* parent)
    : QToolButton(parent), m_shownKey(coerceGroupFilterForMode(currentKey, isWbMode)), m_wbMode(isWbMode),
      m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("groupFilterButton"));
    setAutoRaise(true);
    theme::setIcon(this, groupFilterIcon(m_shownKey), &ThemeData::primary, 22);
    setIconSize(QSize(22, 22));
    setToolTip(QStringLiteral("Gruppe: ") + groupFilterLabel(m_shownKey));
    // InstantPopup opens the menu on any click of the button.
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);

    m_menu = new QMenu(this);
    // Filling on aboutToShow means the rows are built only when the menu first appears.
    connect(m_menu, &QMenu::aboutToShow, this, &GroupFilterButton::fillMenu);
    setMenu(m_menu);
}

// Returns early once filled, so the rows are built a single time and mark whichever key was shown
// then. The method is const so that entries() can call it, which is why the lambdas capture a
// const_cast pointer.
void GroupFilterButton::fillMenu() const
{
    if (!m_menu->isEmpty())
        return;
    auto* self = const_cast<GroupFilterButton*>(this);
    for (const QString& key : groupFilterKeys(m_wbMode)) {
        auto* action = new QWidgetAction(m_menu);
        action->setData(key);
        action->setText(groupFilterLabel(key));
        const auto pick = [self, key] {
            // The menu is hidden by hand because a click on the row arrives through the row's
            // Clickable, not as the action's trigger.
            self->m_menu->hide();
            self->choose(key);
        };
        // The row whose key equals m_shownKey gets the tick and the bold accent label.
        action->setDefaultWidget(menuRow(key, key == m_shownKey, pick));
        // Enter on the row the menu's arrows are on.
        connect(action, &QAction::triggered, self, pick);
        m_menu->addAction(action);
    }
}

QList<QAction*> GroupFilterButton::entries() const
{
    // Fills the menu if needed, so the actions exist even if the menu was never shown.
    fillMenu();
    return m_menu->actions();
}

void GroupFilterButton::choose(const QString& key)
{
    // Only forwards the key, so with a null callback choosing an entry does nothing.
    if (m_onSelected)
        m_onSelected(key);
}

} // namespace tavrel
