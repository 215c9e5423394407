/*
 * Builds the two panel-first lists for out-of-date data and for members without family legal
 * protection. Both come from one screen type that is driven by a DataCheckProfile: its title,
 * members provider, accent, info-box lines, the card's second line, the mail template, the subject
 * and the message tail. Every override reads m_profile. The constructor moves the profile in
 * before start(), because start() calls back into those overrides.
 */
#include "presentation/communication/data_check_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

// The profile for members whose MTE date is over 365 days old. It leaves titleFollowsMode and
// companyInBothModes as the profile sets them by default.
DataCheckProfile DataCheckScreen::outdatedProfile()
{
    DataCheckProfile p;
    p.objectName = QStringLiteral("outdatedDataScreen");
    p.title = QStringLiteral("Veraltete Daten");
    p.members = &keyedOutdatedMembersProvider;
    p.accent = palette::orange;
    p.infoIcon = IconKind::warning;
    p.infoText = QStringLiteral("MTE-Datum älter als 365 Tage");
    p.lineIcon = IconKind::calendar;
    p.lineText = [](const MemberListRow& m) {
        // A row without mteSince still shows the prefix, as "MTE seit: " with nothing after it.
        return QStringLiteral("MTE seit: ") + (m.mteSince ? m.mteSince->toString(QStringLiteral("dd.MM.yyyy")) : QString());
    };
    p.templateField = &SettingsData::outdatedDataEmailTemplate;
    p.subject = QStringLiteral("Datenabgleich erforderlich");
    p.messageTail = QStringLiteral(", bitte aktualisiere deine Mitgliederdaten.");
    return p;
}

// The profile for members without family legal protection. Its title stays fixed in every mode,
// and "Unternehmen" is offered in both modes.
DataCheckProfile DataCheckScreen::famRsProfile()
{
    DataCheckProfile p;
    p.objectName = QStringLiteral("familienrechtsschutzScreen");
    p.title = QStringLiteral("Familienrechtsschutz");
    p.titleFollowsMode = false;
    p.members = &keyedMembersWithoutFamRsProvider;
    p.accent = palette::purple;
    p.infoIcon = IconKind::shield;
    p.infoText = QStringLiteral("Mitglieder ohne Familienrechtsschutz");
    p.companyInBothModes = true;
    p.lineIcon = IconKind::shield;
    p.lineText = [](const MemberListRow&) { return QStringLiteral("Kein Familienrechtsschutz"); };
    p.templateField = &SettingsData::familienrechtsschutzTemplate;
    p.subject = QStringLiteral("Familienrechtsschutz");
    p.messageTail = QStringLiteral(", ich möchte dich auf den Familienrechtsschutz aufmerksam machen.");
    return p;
}

DataCheckScreen::DataCheckScreen(state::ProviderContainer& container, DataCheckProfile profile, QWidget* parent)
    : CommunicationListScreen(container, Arrangement::panelFirst, profile.accent, parent), m_profile(std::move(profile))
{
    setObjectName(m_profile.objectName);
    // The action has to be handed to setTitleActions before start(), since the title bar is built
    // there.
    m_emailAll = new QAction(icons::icon(IconKind::email, Qt::white), QStringLiteral("Email an alle"), this);
    m_emailAll->setObjectName(QStringLiteral("emailAllAction"));
    m_emailAll->setToolTip(QStringLiteral("Email an alle"));
    // Title-bar mailing goes through the same mailFiltered as the bar's "Email" button, so both
    // reach the same filtered members.
    connect(m_emailAll, &QAction::triggered, this, &CommunicationListScreen::mailFiltered);
    setTitleActions({}, {m_emailAll});
    // This must stay the last step of the constructor, after every member it depends on is set.
    start();
}

QString DataCheckScreen::titleFor(DataMode mode) const
{
    // Only when titleFollowsMode is set does the title pass through modeTitle for the mode;
    // otherwise the profile's title is shown as it is.
    return m_profile.titleFollowsMode ? modeTitle(mode, m_profile.title) : m_profile.title;
}

state::AsyncValue<KeyedMembersPtr> DataCheckScreen::watchMembers(state::ProviderWatcher& watcher)
{
    return watcher.watch(*m_profile.members);
}

CommunicationListScreen::Controls DataCheckScreen::controlsFor(DataMode mode) const
{
    Controls controls = Controls::usual(mode);
    const bool og = !isWbMode(mode);
    // In the local group the company choice is always offered. In the other mode it appears only
    // for profiles that set companyInBothModes.
    controls.company = og || m_profile.companyInBothModes;
    controls.exclusion = true;
    // The switches are offered in the local group only; the groups stay out in both modes.
    controls.groupSwitches = og;
    controls.groupTest = true;
    return controls;
}

void DataCheckScreen::addPanelHead(QVBoxLayout* panel)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("infoBox"));
    // The box is tinted from the accent: the background at 8% opacity and the border at 40%.
    box->setStyleSheet(QStringLiteral("QFrame#infoBox { background-color: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(cssColor(withOpacity(accent(), 0.08)), cssColor(withOpacity(accent(), 0.4))));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(12, 10, 12, 10);
    const std::pair<IconKind, QString> texts[] = {
        {m_profile.infoIcon, m_profile.infoText},
        {IconKind::edit, QStringLiteral("Email-Vorlage aus Einstellungen wird verwendet")},
        {IconKind::visibilityOff, QStringLiteral("Gruppen-Email: Empfänger als BCC (nicht sichtbar füreinander)")},
    };
    for (const auto& [icon, text] : texts) {
        auto* row = new QHBoxLayout;
        auto* symbol = new QLabel(box);
        theme::setPixmap(symbol, icon, &ThemeData::primary, 18);
        row->addWidget(symbol);
        auto* label = new QLabel(text, box);
        label->setObjectName(QStringLiteral("infoLine"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
        lines->addLayout(row);
    }
    panel->addWidget(box);
}

RowContent DataCheckScreen::rowContent(const MemberListRow& m) const
{
    RowContent content;
    content.title = nameFirstLast(m.firstName, m.lastName);
    // The first line is company1, or an empty line when it is missing, with no icon and no colour.
    content.lines.append({m.company1.value_or(QString()), std::nullopt, std::nullopt});
    QString line = m_profile.lineText(m);
    // The contribution group is appended after a bar. For example, group "A" on the
    // family-protection list gives "Kein Familienrechtsschutz | A".
    if (m.contributionGroup)
        line += QStringLiteral(" | ") + *m.contributionGroup;
    content.lines.append({line, m_profile.lineIcon, accent()});
    // Buttons are white in a dark theme and near-black (alpha 222) otherwise.
    const QColor neutral = AppTheme::current().isDark() ? QColor(Qt::white) : QColor(0, 0, 0, 222);
    // "Anrufen" and "Nachricht" both need a private mobile or phone number; "Email" needs a
    // private or Aih address. The exclude button always comes last.
    if (m.mobilePrivate || m.phonePrivate)
        content.buttons.append({RowAction::call, QStringLiteral("Anrufen"), IconKind::phone, neutral});
    if (m.emailPrivate || m.emailAih)
        content.buttons.append({RowAction::email, QStringLiteral("Email"), IconKind::email, neutral});
    if (m.mobilePrivate || m.phonePrivate)
        content.buttons.append({RowAction::message, QStringLiteral("Nachricht"), IconKind::message, neutral});
    content.buttons.append(excludeButton());
    return content;
}

CommunicationListScreen::Mail DataCheckScreen::mail() const
{
    return {m_profile.subject, m_profile.templateField};
}

std::optional<QString> DataCheckScreen::messageFor(const MemberListRow& member) const
{
    // This always returns a text, so every "Nachricht" is prefilled, e.g. "Hallo <first name>,
    // bitte aktualisiere deine Mitgliederdaten."
    return QStringLiteral("Hallo ") + member.firstName + m_profile.messageTail;
}

// Both profiles tint the exclusion banner red instead of their accent.
QColor DataCheckScreen::exclusionTint() const
{
    return palette::red;
}

} // namespace tavrel
