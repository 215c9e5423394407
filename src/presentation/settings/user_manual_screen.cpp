/*
 * Shows the user manual as a scrollable column of collapsible sections for the active view.
 * rebuild reads the mode through the watcher, makes a new body with one SettingsSection per manual
 * section plus a version line, and swaps it into the scroll area. It runs at construction,
 * whenever the watcher reports a change and whenever the screen's theme changes. Each section
 * builds its text label anew when opened. The lookup methods search the current body, so they see
 * only what the last rebuild made, and a rebuild leaves every section closed.
 */
#include "presentation/settings/user_manual_screen.h"

#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/settings/user_manual.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/settings/settings_section.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The view only matters for movements: the exit door in the election unit's view, the swap symbol
// otherwise.
IconKind manualSymbol(ManualTopic topic, bool wb)
{
    switch (topic) {
    case ManualTopic::modes: return IconKind::swap;
    case ManualTopic::firstSteps: return IconKind::arrowForward;
    case ManualTopic::dashboard: return IconKind::table;
    case ManualTopic::customiseDashboard: return IconKind::tune;
    case ManualTopic::birthdaysAndJubilees: return IconKind::cake;
    case ManualTopic::members: return IconKind::people;
    case ManualTopic::memberExport: return IconKind::download;
    case ManualTopic::youth: return IconKind::schoolCap;
    case ManualTopic::sbv: return IconKind::accessibility;
    case ManualTopic::categories: return IconKind::people;
    case ManualTopic::committees: return IconKind::work;
    case ManualTopic::movements: return wb ? IconKind::exitDoor : IconKind::swap;
    case ManualTopic::groupEmail: return IconKind::email;
    case ManualTopic::outdatedData: return IconKind::warning;
    case ManualTopic::familienrechtsschutz: return IconKind::shield;
    case ManualTopic::templates: return IconKind::document;
    case ManualTopic::customFields: return IconKind::tune;
    case ManualTopic::configBackup: return IconKind::storage;
    case ManualTopic::importConfig: return IconKind::table;
    case ManualTopic::notifications: return IconKind::history;
    case ManualTopic::phoneList: return IconKind::phone;
    case ManualTopic::moreSettings: return IconKind::settings;
    case ManualTopic::tips: return IconKind::star;
    }
    // Reached only by a value outside the listed cases.
    return IconKind::info;
}

// The manual's own text (never data) as rich text, only for its line height; every
// character is escaped, so nothing in it can act as markup.
QString manualHtml(const QString& text)
{
    // Escapes first, then turns newlines into breaks: "a < b\nc" becomes "a &lt; b<br>c" inside
    // the div.
    return QStringLiteral("<div style=\"line-height:150%\">") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
           + QStringLiteral("</div>");
}

} // namespace

UserManualScreen::UserManualScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("userManualScreen"));
    m_scroll = fillWithVerticalScroller(this);
    // Every change reported by the watcher makes the whole body again.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &UserManualScreen::rebuild);
    rebuild();
    // Colours built into the content: made again when the screen's theme changes.
    theme::followChanges(this, "content", [this] { rebuild(); });
}

void UserManualScreen::rebuild()
{
    const DataMode mode = m_watcher->watch(activeViewProvider);
    const bool wb = isWbMode(mode);
    setTitle(userManualTitle(mode));
    // Only the election unit's view gets its own title bar colour; otherwise no colour is set.
    setTitleBarColor(wb ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
    const ThemeData& theme = AppTheme::current();
    // The mode's accent, as text colour, serves for each section's symbol and chevron alike.
    const QColor accent = theme.accentText(AppTheme::modeAccent(mode));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(8);
    for (const ManualSection& manual : userManualSections(mode)) {
        // Copied so the builder owns its text; it runs again each time the section opens.
        const QString text = manual.text;
        auto* section = new SettingsSection(manualSymbol(manual.topic, wb), accent, manual.title, accent,
                                            [text] {
                                                auto* content = new QWidget;
                                                auto* inner = new QVBoxLayout(content);
                                                inner->setContentsMargins(20, 0, 20, 16);
                                                auto* label = new QLabel(manualHtml(text.trimmed()), content);
                                                label->setObjectName(QStringLiteral("manualText"));
                                                label->setTextFormat(Qt::RichText);
                                                label->setWordWrap(true);
                                                // Mouse selection only, so the label takes no
                                                // keyboard focus.
                                                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                                                // The escaped HTML is for display; the raw trimmed
                                                // text is kept beside it for shownText.
                                                label->setProperty("plainText", text.trimmed());
                                                inner->addWidget(label);
                                                return content;
                                            },
                                            body);
        styleAsCard(section, QStringLiteral("manualSection"));
        column->addWidget(section);
    }
    column->addSpacing(16);
    auto* version = new QLabel(userManualVersionLine(), body);
    version->setObjectName(QStringLiteral("versionLine"));
    version->setAlignment(Qt::AlignCenter);
    QFont small = version->font();
    small.setPixelSize(12);
    version->setFont(small);
    layout::setTextColor(version, theme.mutedText);
    column->addWidget(version);
    column->addSpacing(16);
    // The stretch keeps a short list at the top instead of spreading it over the height.
    column->addStretch(1);

    // takeWidget only removes the old body from the scroll area; it is hidden, then deleted once
    // the event loop runs.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(body);
}

QList<SettingsSection*> UserManualScreen::sections() const
{
    // Without a body, an empty list.
    return m_scroll->widget() ? m_scroll->widget()->findChildren<SettingsSection*>() : QList<SettingsSection*>();
}

SettingsSection* UserManualScreen::section(const QString& title) const
{
    // The first section found with that title wins; none gives null.
    for (SettingsSection* section : sections())
        if (section->title() == title)
            return section;
    return nullptr;
}

QString UserManualScreen::shownText(SettingsSection* section)
{
    // Null or closed sections have no content, so the text is empty.
    if (!section || !section->content())
        return {};
    auto* label = section->content()->findChild<QLabel*>(QStringLiteral("manualText"));
    return label ? label->property("plainText").toString() : QString();
}

QString UserManualScreen::versionLine() const
{
    // Looks the line up by its object name in the current body.
    auto* label = m_scroll->widget() ? m_scroll->widget()->findChild<QLabel*>(QStringLiteral("versionLine")) : nullptr;
    return label ? label->text() : QString();
}

} // namespace tavrel
