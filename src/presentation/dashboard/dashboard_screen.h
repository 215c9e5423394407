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
#include "domain/dashboard/dashboard_layout.h"
#include "presentation/dashboard/dashboard_navigation.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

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

protected:
    // A rebuild that waited while another page covered the screen runs now.
    void showEvent(QShowEvent* event) override;

private:
    // What the body shows, read from the providers (watching them).
    struct BodyPlan {
        enum class Kind { loading, failed, welcome, content, editList };
        Kind kind = Kind::loading;
        DataMode mode = DataMode::localGroup;
        QString failure;
        DashboardLayout layout;
        ImportMode importMode = ImportMode::csv;
        // The blocks and tiles of the content: while it stays the same, the content is
        // updated where it stands (counts, occasion cards) instead of being made anew.
        QString shape;
    };

    void rebuild();
    BodyPlan planBody(DataMode mode, const std::optional<SettingsData>& settings, bool editMode);
    // Makes the body anew.
    void replaceBody(const BodyPlan& plan, const std::optional<SettingsData>& settings, bool editMode);
    // Reads the tiles' counts and the occasion lists of the content; with `apply` shows
    // them in the content that is there (a count on its tile, a card whose list changed
    // made anew in its place).
    void updateContent(const BodyPlan& plan, bool apply);
    // False when the card is as its list; a card made anew takes one turn of the event
    // loop, so a second one waits for the next turn.
    bool updateOccasionBlock(const QString& block);
    // Whether another page of the navigator covers this one.
    bool isCovered() const;
    void rebuildChrome(DataMode mode, const std::optional<SettingsData>& settings, bool editMode);
    QWidget* buildDashboardBody(const BodyPlan& plan, QWidget* parent);
    QWidget* buildWelcomePage(DataMode mode, QWidget* parent);
    QWidget* buildDashboardContent(const BodyPlan& plan, QWidget* parent);
    QWidget* buildEditList(const DashboardLayout& layout, DataMode mode, ImportMode importMode, QWidget* parent);
    QWidget* buildOccasionBlock(const QString& block, QWidget* parent);
    QWidget* buildNormalBlock(const DashboardLayout& layout, const QString& section, DataMode mode,
                              ImportMode importMode, QWidget* parent);
    QWidget* buildEditBlock(const DashboardLayout& layout, const QString& block, DataMode mode,
                            ImportMode importMode);
    QWidget* buildSectionHeader(const QString& section, DataMode mode, QWidget* parent);
    DashboardTile* buildTile(const QString& id, DataMode mode, bool withCount, bool interactive,
                             QWidget* parent = nullptr);
    // The block of the shown content with this id.
    QWidget* contentBlock(const QString& block) const;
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
    // The scroller's one widget, which holds the body: a body is put in and taken out
    // without moving it between parents, which would restyle every widget in it.
    QWidget* m_bodyHolder = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QPointer<QWidget> m_body;
    // A body of another mode on its way out: it stays in place until it is deleted, and
    // the new body (with the new accent) follows then.
    QPointer<QWidget> m_leavingBody;
    // Where the scroller stood meanwhile.
    std::optional<int> m_heldScroll;
    // The shape of the content shown; empty while the body is no content.
    QString m_contentShape;
    std::optional<DataMode> m_bodyMode;
    bool m_rebuildPending = false;
    bool m_updateQueued = false;
    // How often the list of an occasion card (or its group filter) changed, by block; a
    // card carries the count it was made at.
    std::map<QString, std::uint64_t> m_occasionRevision;
    std::vector<state::Subscription> m_occasionListeners;
    SideDrawer* m_drawer = nullptr;
    DashboardMenu* m_menu = nullptr;
    QToolButton* m_menuButton = nullptr;
    QAction* m_resetAction = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_searchAction = nullptr;
    std::optional<bool> m_chromeEditMode;
};

} // namespace tavrel
