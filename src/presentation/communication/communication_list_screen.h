#pragma once

// What the five communication lists share: the filter panel (choice filters, search by
// words, exclusions, switches, "Filter zurücksetzen"), the member rows with the sort
// bar and the in-list search, the row actions and the e-mail to the filtered members.
// Each screen names its members, its title and colour, which controls it offers in which
// mode, its cards and its e-mail texts.
//
// Two arrangements: the filter panel first with a bar that counts and mails the members
// and brings the list into view (group e-mail, out-of-date data, family legal
// protection), or the list first with the actions in the title bar and the panel behind
// "Filter" (youth, member categories).

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"
#include "data/database/tables/members_table.h"
#include "presentation/common/member_sort_bar.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/communication/member_filter.h"
#include "presentation/communication/member_rows_view.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class EmptyState;
class MultiSelectFilterField;

class CommunicationListScreen : public Page {
    Q_OBJECT
public:
    ~CommunicationListScreen() override;

    // --- What the screen shows (tests and the title bar) --------------------------
    const MemberFilter& filter() const { return m_filter; }
    MemberSortState sortState() const { return m_sort; }
    // The members that pass every filter, in the order of the screen's members: they
    // are counted and mailed.
    QList<MemberListRow> filteredMembers() const;
    // The rows on screen: sorted, then narrowed by the in-list search.
    QList<MemberListRow> shownMembers() const;
    // Whether the member rows (rather than the filter panel) are in view.
    bool isListInView() const { return m_listInView; }
    void setListInView(bool inView);
    // The text in place of the rows: loading, a failure, or no rows; empty otherwise.
    QString placeholderText() const;

    QLineEdit* searchField() const { return m_search; }
    QLineEdit* listSearchField() const { return m_listSearch; }
    MemberSortBar* sortBar() const { return m_sortBar; }
    QListView* listView() const { return m_list; }
    MemberRowsDelegate* rowDelegate() const { return m_delegate; }
    QPushButton* resetButton() const { return m_reset; }
    QWidget* exclusionBanner() const { return m_banner; }
    QLabel* exclusionText() const { return m_bannerText; }
    // The drop-down of a single choice (Ortsgruppe, Unternehmen, Betrieb, Wahlbetrieb,
    // the group e-mail's Beitragsgruppe).
    QComboBox* choiceBox(FilterField field) const;
    // The multi-choice field of Berufsgruppe, Geschlecht or Beitragsgruppe.
    MultiSelectFilterField* choicesField(FilterField field) const;
    // A switch by its label.
    QCheckBox* switchBox(const QString& label) const;
    // The bar of the panel-first screens: its count text, its "Email" button, its toggle.
    QLabel* countLabel() const { return m_countLabel; }
    QPushButton* emailButton() const { return m_emailButton; }
    QToolButton* listToggle() const { return m_listToggle; }

    // What a row's button and a click on a row do (`shownRow` counts the rows on screen).
    void runRowAction(int shownRow, RowAction action);
    void openShownRow(int shownRow);
    // One e-mail to the filtered members.
    void mailFiltered();

protected:
    enum class Arrangement { panelFirst, listFirst };

    // Which controls the panel offers; each choice control also needs options.
    struct Controls {
        bool ogName = false;
        bool activity = false;
        bool company = false;
        bool location = false;
        bool preferredLocation = false;
        bool contributionGroupChoice = false; // drop-down, one value
        bool genders = false;                 // multi-choice
        bool contributionGroups = false;      // multi-choice
        bool exclusion = false;
        bool extraSwitches = false;   // "Nur veraltete Beiträge", "Nur FamRS nicht aktiv"
        bool groupSwitches = false;   // the four excluded contribution groups
        bool outdatedSwitch = false;  // "Nur veraltete Daten (>365 Tage)"
        bool groupTest = false;       // the excluded contribution groups stay out

        // What most lists offer: "Ortsgruppe" in the election unit; "Berufsgruppe";
        // "Unternehmen", "Betrieb" and "Wahlbetrieb" in the local group.
        static Controls usual(DataMode mode);
    };

    // How the screen mails.
    struct Mail {
        QString subject;
        std::optional<SettingsTemplate> templateField; // none: no body
    };

    CommunicationListScreen(state::ProviderContainer& container, Arrangement arrangement, const QColor& accent,
                            QWidget* parent = nullptr);
    // Builds the screen from the subclass's answers; the last call of its constructor.
    void start();

    // --- What each screen answers ---------------------------------------------------
    virtual QString titleFor(DataMode mode) const = 0;
    // The loaded members the screen starts from.
    virtual state::AsyncValue<KeyedMembersPtr> watchMembers(state::ProviderWatcher& watcher) = 0;
    // The screen's members among them (default: all), in their order.
    virtual MemberRows baseRows(const KeyedMembers& members) const;
    virtual Controls controlsFor(DataMode mode) const = 0;
    virtual RowContent rowContent(const MemberListRow& member) const = 0;
    // How many lines a card has below its title.
    virtual int cardLines() const = 0;
    virtual Mail mail() const = 0;
    // Widgets above the panel's other controls (an information box, the reference date).
    virtual void addPanelHead(QVBoxLayout* panel);
    // The text of the bar's count ("<n> Empfänger") and of the empty list.
    virtual QString countText(int count) const;
    virtual QString emptyText() const;
    // The message of a row's "Nachricht" (none: no text).
    virtual std::optional<QString> messageFor(const MemberListRow& member) const;
    // What a click on a row beside its buttons does (default: nothing).
    virtual void openMember(const MemberListRow& member);
    // Tooltips of the bar's toggle: list hidden, list shown.
    virtual QPair<QString, QString> toggleTooltips() const;

    // --- What subclasses use ----------------------------------------------------------
    state::ProviderContainer& container() const { return m_container; }
    state::ProviderWatcher& watcher() const { return *m_watcher; }
    DataMode mode() const { return m_mode; }
    QColor accent() const { return m_accent; }
    // Recomputes the screen's members (after a change of what baseRows depends on) and
    // everything after them.
    void rebaseRows();
    // Recomputes the filtered and shown rows after a change of a filter.
    void refilter();
    // Title-bar actions of a subclass: those that tell about the list left of the title,
    // the others on the right after the common "Filter" (call them before start()).
    void setTitleActions(const QList<QAction*>& before, const QList<QAction*>& after);
    // The filtered members as they are now (also when the screen is not shown).
    MemberRows filteredRows() const { return m_filtered; }
    const KeyedMembers* members() const { return m_members.get(); }
    // A bold heading of the panel.
    QLabel* panelHeading(const QString& text) const;
    // The tint of the exclusion banner (default: the accent).
    virtual QColor exclusionTint() const;

private:
    void buildPanel();
    void buildListView();
    void buildBar();
    QComboBox* addChoiceBox(FilterField field, const QString& label, const QString& noneText,
                            std::optional<QString> MemberFilter::*choice);
    MultiSelectFilterField* addChoicesField(FilterField field, const QString& label, QStringList MemberFilter::*chosen);
    // A check box of the panel (with a line of explanation below it when `note` is not
    // empty) that reads and writes one filter switch.
    QCheckBox* addSwitch(QVBoxLayout* into, const QString& label, const QString& note, std::function<bool()> get,
                         std::function<void(bool)> set);
    void reload();
    // The filtered and shown rows anew, without the panel.
    void filterRows();
    void updateOptions();
    void updatePanel();
    void updateList();
    void updateChrome();
    void arrange();
    void clearFilters();

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    Arrangement m_arrangement;
    QColor m_accent;
    DataMode m_mode;

    KeyedMembersPtr m_members;
    MemberRows m_base;
    MemberRows m_filtered;
    MemberRows m_shown;
    std::optional<QString> m_loadFailure;
    bool m_loading = true;

    MemberFilter m_filter;
    MemberSortState m_sort;
    bool m_listInView = false;
    QList<QAction*> m_actionsBefore;
    QList<QAction*> m_actionsAfter;

    // Panel.
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QLabel* m_extraHeading = nullptr;
    QWidget* m_extraSwitches = nullptr;
    QLabel* m_groupHeading = nullptr;
    QWidget* m_groupSwitches = nullptr;
    QCheckBox* m_outdatedSwitch = nullptr;
    QMap<FilterField, QComboBox*> m_choiceBoxes;
    QMap<QComboBox*, std::optional<QString> MemberFilter::*> m_choiceFields;
    QMap<FilterField, MultiSelectFilterField*> m_choicesFields;
    QMap<MultiSelectFilterField*, QStringList MemberFilter::*> m_choicesValues;
    QMap<FilterField, QStringList> m_options;
    QMap<QString, QCheckBox*> m_switches;
    struct SwitchBinding {
        QCheckBox* box;
        std::function<bool()> get;
    };
    QList<SwitchBinding> m_switchBindings;
    QPushButton* m_reset = nullptr;

    // List.
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLineEdit* m_listSearch = nullptr;
    MemberSortBar* m_sortBar = nullptr;
    QStackedWidget* m_rowsArea = nullptr;
    QListView* m_list = nullptr;
    EmptyState* m_placeholder = nullptr;
    MemberRowsModel* m_model = nullptr;
    MemberRowsDelegate* m_delegate = nullptr;

    // Bar (panel-first screens).
    QWidget* m_bar = nullptr;
    QToolButton* m_listToggle = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_emailButton = nullptr;

    // Body: loading or failure, the panel page, the list page.
    QStackedWidget* m_body = nullptr;
    QWidget* m_statusPage = nullptr;
    QWidget* m_panelPage = nullptr;
    QVBoxLayout* m_panelPageLayout = nullptr;
};

} // namespace tavrel
