#pragma once

// The dashboard's side menu: the header with the data status, the switch between the
// two data modes, the choice of the modes in use, and an entry for every screen.

#include "core/data_mode.h"
#include "core/state/provider_watcher.h"
#include "core/widgets/icons.h"
#include "presentation/dashboard/dashboard_navigation.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrel {

// "Modi-Auswahl": which data modes are in use. A choice other than the stored one
// closes the dialog with that choice.
class ModeConfigDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModeConfigDialog(const QString& storedValue, QWidget* parent = nullptr);

    // The values in the order the dialog offers them.
    static QStringList values();
    // What a click on a choice does.
    void choose(const QString& value);
    QString chosen() const { return m_chosen; }

private:
    QString m_stored;
    QString m_chosen;
};

class DashboardMenu : public QWidget {
    Q_OBJECT
public:
    explicit DashboardMenu(state::ProviderContainer& container, QWidget* parent = nullptr);

    // Called by every entry that opens a screen (the menu closes first), and by the
    // mode switch, which only closes the menu.
    std::function<void(Destination)> onNavigate;
    std::function<void()> onClose;

    QStringList entryLabels() const;
    // Runs the entry with this label; false when there is none.
    bool activate(const QString& label);
    // The part "og" or "lf" of the mode switch; null while the switch is not shown.
    QPushButton* modeSwitchPart(DataMode mode) const;
    QString headerTitle() const;
    // The data status lines of the header: none while loading, "Keine Daten", or the
    // group's name (without its break hints) and "Stand: MM/yy".
    QStringList headerStatus() const;

    void showModeConfigDialog();

    // Makes the entries if they are out of date; called before the menu opens, so that
    // they are there (and take the focus) as it shows.
    void ensureBuilt() const;

protected:
    // The entries are made while the menu shows (or is asked about): a closed menu
    // only notes that they are out of date.
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void build();
    void addEntry(const QString& label, IconKind icon, std::function<void()> action,
                  const QString& subtitle = QString());
    void addDivider();
    QWidget* buildHeader(DataMode mode);
    QWidget* buildModeSwitch(DataMode mode);
    void selectMode(DataMode mode, bool wasSelected);
    void updateEnabledModes(const QString& value);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_list = nullptr;
    bool m_stale = true;
};

} // namespace tavrel
