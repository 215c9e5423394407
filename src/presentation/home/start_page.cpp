/*
 * Builds the start page anew from providers each time the watcher's changed signal fires. Each
 * rebuild throws away the previous content widget and lays out a fresh one from the settings, the
 * active view and the member list. If reading the settings fails, the page shows only an error
 * view, whose retry invalidates the settings and the members. Otherwise it shows the member count
 * and three buttons, and each button pushes a MemberListScreen with its own pair of flags.
 */
#include "presentation/home/start_page.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/error_view.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/member/member_list_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

StartPage::StartPage(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("homePage"));
    // The page's own layout only hosts the content widget that each rebuild replaces.
    new QVBoxLayout(this);
    connect(m_watcher, &state::ProviderWatcher::changed, this, &StartPage::rebuild);
    rebuild();
}

void StartPage::refresh()
{
    // The error view's retry comes here and invalidates the two providers the page reads first.
    m_container.invalidate(settingsProvider);
    m_container.invalidate(allMembersProvider);
}

void StartPage::rebuild()
{
    if (m_content) {
        // Deleted later rather than at once, so a signal still running in a child of the old
        // content is not cut short; hiding removes it from view now.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);

    // The settings are the first read of the database: a file that cannot be used
    // shows its reason here instead of ending the program.
    const auto settings = m_watcher->watch(settingsProvider);
    // A settings error ends the rebuild after the error view, so the title colour, the count and
    // the buttons are never built from a database that cannot be read.
    if (settings.hasError()) {
        setTitle(QStringLiteral("Tavrel"));
        layout->addWidget(new ErrorView(settings.error(), [this] { refresh(); }, m_content));
        return;
    }
    const QString mode = m_watcher->watch(activeViewProvider);
    setTitle(modeTitle(mode, QStringLiteral("Tavrel")));
    // Only WB mode gets the accent colour in the title bar; nullopt keeps the default.
    setTitleBarColor(isWbMode(mode) ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);

    const auto members = m_watcher->watch(allMembersProvider);
    auto* status = new QLabel(m_content);
    status->setObjectName(QStringLiteral("memberCount"));
    status->setAlignment(Qt::AlignCenter);
    // While the members are still loading, neither branch applies and the label stays empty.
    if (members.hasValue())
        status->setText(QStringLiteral("%1 Mitglieder").arg(members.value().size()));
    else if (members.hasError())
        status->setText(QStringLiteral("Fehler: ") + members.error());
    layout->addStretch(1);
    layout->addWidget(status);

    struct Entry {
        QString text;
        bool focusSearch;
        bool sbvOnly;
        const char* name;
    };
    // All three entries open the same MemberListScreen and differ only in the two flags passed as
    // its focus and sbv arguments.
    for (const Entry& entry : {Entry{QStringLiteral("Mitglieder"), false, false, "openMembers"},
                               Entry{QStringLiteral("Mitglied suchen"), true, false, "openSearch"},
                               Entry{QStringLiteral("SBV"), false, true, "openSbv"}}) {
        auto* button = new QPushButton(entry.text, m_content);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setProperty("variant", QStringLiteral("filled"));
        button->setMinimumHeight(44);
        // Copied into locals so the lambda captures plain booleans instead of a reference to the
        // loop's temporary entry.
        const bool focus = entry.focusSearch;
        const bool sbv = entry.sbvOnly;
        connect(button, &QPushButton::clicked, this, [this, focus, sbv] {
            // When the page has no navigator, the click does nothing.
            if (Navigator* nav = navigator())
                nav->push(new MemberListScreen(m_container, focus, sbv));
        });
        layout->addWidget(button);
    }
    layout->addStretch(2);
}

} // namespace tavrel
