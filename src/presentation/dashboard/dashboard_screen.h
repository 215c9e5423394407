#pragma once

// The home screen: for the active data mode the title, the side menu with every
// destination and the mode switch, and a body that is the welcome page while the mode
// has no members, else the stored arrangement of cards and tiles with their counts,
// or, while customising, the list in which blocks and tiles are reordered and hidden.

#include "core/data_mode.h"
#include "core/import_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"
#include "data/database/tables/settings_table.h"
#include "presentation/dashboard/dashboard_layout.h"
#include "presentation/dashboard/dashboard_navigation.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class BirthdayCard;
class DashboardMenu;
class DashboardTile;
class JubileeCard;
class ReorderableColumn;
class SideDrawer;

class DashboardScreen : public Page {
    Q_OBJECT
public:
    explicit DashboardScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    // F5, the desktop's pull-to-refresh: the member count, today's birthdays and this
    // month's jubilees (not while customising).
    void refresh() override;

    // --- What the screen shows, for tests and the benchmark --------------------------
    DashboardMenu* menu() const { return m_menu; }
    SideDrawer* drawer() const { return m_drawer; }
    QToolButton* menuButton() const { return m_menuButton; }
    void openMenu();
    bool isMenuOpen() const;
    QAction* resetAction() const { return m_resetAction; }
    QAction* editAction() const { return m_editAction; }
    QAction* searchAction() const { return m_searchAction; }
    // The body: "dashboardLoading", "dashboardError", "welcomePage", "dashboardContent"
    // or "dashboardEditList" (its object name).
    QWidget* bodyWidget() const;
    QString bodyKind() const;
    // The blocks shown, in order (normal view and customisation list alike).
    QStringList blockIds() const;
    QList<DashboardTile*> tiles() const;
    DashboardTile* tile(const QString& id) const;
    BirthdayCard* birthdayCard() const;
    JubileeCard* jubileeCard() const;
    // Customisation list: the column of blocks and the tile column of a section.
    ReorderableColumn* blockColumn() const;
    ReorderableColumn* tileColumn(const QString& section) const;
    // The visibility button of a card or tile in the customisation list.
    QToolButton* visibilityButton(const QString& id) const;

    // What the buttons do.
    void navigate(Destination destination);
    void confirmResetLayout();

private:
    void rebuild();
    void rebuildChrome(DataMode mode, const std::optional<SettingsData>& settings, bool editMode);
    QWidget* buildDashboardBody(DataMode mode, const std::optional<SettingsData>& settings, bool editMode);
    QWidget* buildWelcomePage(DataMode mode);
    QWidget* buildDashboardContent(const DashboardLayout& layout, DataMode mode, ImportMode importMode);
    QWidget* buildEditList(const DashboardLayout& layout, DataMode mode, ImportMode importMode);
    QWidget* buildOccasionBlock(const QString& block);
    QWidget* buildNormalBlock(const DashboardLayout& layout, const QString& section, DataMode mode,
                              ImportMode importMode);
    QWidget* buildEditBlock(const DashboardLayout& layout, const QString& block, DataMode mode,
                            ImportMode importMode);
    QWidget* buildSectionHeader(const QString& section, DataMode mode, QWidget* parent);
    DashboardTile* buildTile(const QString& id, DataMode mode, bool withCount, bool interactive);
    QToolButton* visibilityToggle(const QString& id, bool hidden, QWidget* parent);
    // The widget of the body with this object name whose property has this value.
    template <typename W>
    W* findInBody(const QString& objectName, const char* property, const QString& value) const;
    void runLayoutChange(const std::function<void(DashboardLayoutNotifier&)>& change);

    state::ProviderContainer& m_container;
    // Where the keyboard was while the content loads again (see rebuild).
    QStringList m_heldFocus;
    state::ProviderWatcher* m_watcher;
    QScrollArea* m_scroll = nullptr;
    SideDrawer* m_drawer = nullptr;
    DashboardMenu* m_menu = nullptr;
    QToolButton* m_menuButton = nullptr;
    QAction* m_resetAction = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_searchAction = nullptr;
    std::optional<bool> m_chromeEditMode;
};

} // namespace tavrel
