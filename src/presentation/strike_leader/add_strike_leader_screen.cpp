/*
 * Builds the screen for adding a strike leader on top of the shared add-committee-member screen.
 * The constructor adds an optional notes area to the base form through addFields. addWork and
 * addedNotice are the overrides the base screen uses: the first turns a chosen member id into the
 * write to run, and the second gives the text shown after adding.
 */
#include "presentation/strike_leader/add_strike_leader_screen.h"

#include "presentation/dashboard/dashboard_style.h"
#include "presentation/strike_leader/providers/strike_leader_providers.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrel {

AddStrikeLeaderScreen::AddStrikeLeaderScreen(state::ProviderContainer& container, QWidget* parent)
    : AddCommitteeMemberScreen(container, QStringLiteral("Streikleiter hinzufügen"), palette::deepOrange, parent)
{
    setObjectName(QStringLiteral("addStrikeLeaderScreen"));
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    m_notes = addTextArea(column, QStringLiteral("Notizen (optional)"), QStringLiteral("Notizen eingeben..."), 3,
                          QString(), fields);
    addFields(fields);
}

std::function<void()> AddStrikeLeaderScreen::addWork(const QString& memberId)
{
    // The service, the member id and the notes are all captured when the work is built. The
    // returned function therefore reads nothing from the widget when it runs. The field's text
    // passes through notesOf at that moment.
    return [service = m_container.read(strikeLeaderServiceProvider), memberId,
            notes = notesOf(m_notes->toPlainText())] { service->addStrikeLeader(memberId, notes); };
}

QString AddStrikeLeaderScreen::addedNotice() const
{
    return QStringLiteral("Streikleiter hinzugefügt");
}

} // namespace tavrel
