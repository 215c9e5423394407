#pragma once

// "Benutzerhandbuch": the built-in manual of the active mode's variant; it follows the
// mode and changes nothing. Every section starts closed; several may be open.

#include "core/navigation/page.h"
#include "core/state/provider.h"

class QScrollArea;

namespace tavrel {

namespace state {
class ProviderWatcher;
}
class SettingsSection;

class UserManualScreen : public Page {
    Q_OBJECT
public:
    explicit UserManualScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void applyTheme() override { rebuild(); }

    QList<SettingsSection*> sections() const;
    SettingsSection* section(const QString& title) const;
    // The text an open section shows.
    static QString shownText(SettingsSection* section);
    QString versionLine() const;

private:
    void rebuild();

    state::ProviderWatcher* m_watcher;
    QScrollArea* m_scroll = nullptr;
};

} // namespace tavrel
