/*
 * The group e-mail screen fills the hooks of CommunicationListScreen with the panel-first
 * arrangement and its own accent colour. Its rows come from every member of
 * keyedAllMembersProvider, and each row can be removed by hand through its exclude button. The
 * filter choices depend on the mode: the contribution-group choice and the outdated switch appear
 * only outside the WB mode. The mail has a subject and no template.
 */
#include "presentation/communication/group_email_screen.h"

#include "core/utils/person_name.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QLineEdit>

namespace tavrel {

const QColor GroupEmailScreen::accentColor = QColor::fromRgba(0xFF1976D2);

GroupEmailScreen::GroupEmailScreen(state::ProviderContainer& container, QWidget* parent)
    : CommunicationListScreen(container, Arrangement::panelFirst, accentColor, parent)
{
    setObjectName(QStringLiteral("groupEmailScreen"));
    start();
}

QString GroupEmailScreen::titleFor(DataMode mode) const
{
    return modeTitle(mode, QStringLiteral("Gruppen-Email"));
}

state::AsyncValue<KeyedMembersPtr> GroupEmailScreen::watchMembers(state::ProviderWatcher& watcher)
{
    return watcher.watch(keyedAllMembersProvider);
}

// Starts from the usual controls of the mode. For example, in the WB mode both `og` switches are
// off, while exclusion stays on in every mode.
CommunicationListScreen::Controls GroupEmailScreen::controlsFor(DataMode mode) const
{
    Controls controls = Controls::usual(mode);
    const bool og = !isWbMode(mode);
    controls.contributionGroupChoice = og;
    controls.outdatedSwitch = og;
    controls.exclusion = true;
    return controls;
}

// The tinted first line appears only when the member has an activity, company1 or location1. A
// member with only a contribution group gets just the address line, which shows "Keine Email" when
// recipientAddress finds none.
RowContent GroupEmailScreen::rowContent(const MemberListRow& m) const
{
    RowContent content;
    content.title = nameFirstLast(m.firstName, m.lastName);
    if (m.activity || m.company1 || m.location1)
        content.lines.append(
            {joinPresent({&m.contributionGroup, &m.activity, &m.company1, &m.location1}), std::nullopt, std::nullopt});
    const std::optional<QString> address = recipientAddress(m);
    content.lines.append({address ? *address : QStringLiteral("Keine Email"), IconKind::email, std::nullopt});
    content.buttons.append(excludeButton());
    return content;
}

CommunicationListScreen::Mail GroupEmailScreen::mail() const
{
    // std::nullopt in place of a settings template, so the mail carries only the subject.
    return {QStringLiteral("Nachricht an Mitglieder"), std::nullopt};
}

QString GroupEmailScreen::countText(int count) const
{
    return QString::number(count) + QStringLiteral(" Empfänger");
}

// The search text is normalised by listSearchText (lower-cased, trimmed), so typing "  Max "
// reports `Keine Treffer für "max"`. An empty field falls back to the filter message.
QString GroupEmailScreen::emptyText() const
{
    const QString searched = listSearchText(listSearchField()->text());
    if (!searched.isEmpty())
        return QStringLiteral("Keine Treffer für \"") + searched + QLatin1Char('"');
    return QStringLiteral("Keine Mitglieder mit diesen Filtern gefunden");
}

QPair<QString, QString> GroupEmailScreen::toggleTooltips() const
{
    return {QStringLiteral("Empfänger einblenden"), QStringLiteral("Empfänger ausblenden")};
}

QColor GroupEmailScreen::exclusionTint() const
{
    return palette::orange;
}

} // namespace tavrel
