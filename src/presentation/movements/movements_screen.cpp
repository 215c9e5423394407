/*
 * Builds the movements page in one of two shapes, chosen from the active view at construction. In
 * WB mode the page is a single exit list with its own title and accent. Otherwise it is a tab
 * widget holding the entry, change-of-local-group and exit lists. Only one of m_tabs and m_single
 * is set, and currentList and refresh use whichever it is, so a refresh reloads only the list on
 * screen.
 */
#include "presentation/movements/movements_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/movements/movement_list.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel {

MovementsScreen::MovementsScreen(state::ProviderContainer& container, int initialTab, QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("movementsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Returning early leaves m_tabs null, which is how currentList tells the single-list shape
    // from the tabbed one.
    if (isWbMode(container.read(activeViewProvider))) {
        setTitle(QStringLiteral("WB Austritte"));
        setAccent(AppTheme::lfAccent);
        m_single = new ExitList(container, this);
        column->addWidget(m_single);
        return;
    }
    setTitle(QStringLiteral("Bewegungen"));
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(new EntryList(container, m_tabs), QStringLiteral("Neueintritte"));
    m_tabs->addTab(new OgChangeList(container, m_tabs), QStringLiteral("OG-Wechsel"));
    m_tabs->addTab(new ExitList(container, m_tabs), QStringLiteral("Austritte"));
    theme::follow(m_tabs, "tabSymbols", [tabs = m_tabs](const ThemeData& look) {
        // The symbols are indexed by tab position, so this array must stay in step with the three
        // addTab calls above; each icon takes the look's primary colour.
        const IconKind symbols[] = {IconKind::personAdd, IconKind::swap, IconKind::exitDoor};
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabIcon(i, icons::icon(symbols[i], look.primary));
    });
    // An out-of-range tab falls back to the nearest end: initialTab 5 opens the exits tab (index
    // 2), and -1 opens the entries tab.
    m_tabs->setCurrentIndex(std::clamp(initialTab, 0, m_tabs->count() - 1));
    column->addWidget(m_tabs);
}

MovementList* MovementsScreen::currentList() const
{
    // The cast holds only because every page added to m_tabs is a MovementList.
    return m_tabs ? static_cast<MovementList*>(m_tabs->currentWidget()) : m_single;
}

void MovementsScreen::refresh()
{
    if (MovementList* list = currentList())
        list->reload();
}

} // namespace tavrel
