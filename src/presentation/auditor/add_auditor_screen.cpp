/*
 * Adds an auditor: besides the shared member search it shows one election date, which defaults to
 * today, and hands the add to the auditor service.
 */
#include "presentation/auditor/add_auditor_screen.h"

#include "core/clock.h"
#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/committees/committee_date.h"
#include "presentation/dashboard/dashboard_style.h"

namespace tavrel {

AddAuditorScreen::AddAuditorScreen(state::ProviderContainer& container, QWidget* parent)
    : AddCommitteeMemberScreen(container, QStringLiteral("Kassenprüfer hinzufügen"), palette::teal, parent)
{
    setObjectName(QStringLiteral("addAuditorScreen"));
    m_elected = new DateRow(QStringLiteral("Gewählt am"), defaultClock().now());
    addFields(m_elected);
}

std::function<void()> AddAuditorScreen::addWork(const QString& memberId)
{
    // The date is read and dereferenced when the work is built, so the closure carries plain
    // values and never touches the row again.
    return [service = m_container.read(auditorServiceProvider), memberId, elected = *m_elected->value()] {
        service->addAuditor(elected, memberId);
    };
}

QString AddAuditorScreen::addedNotice() const
{
    return QStringLiteral("Kassenprüfer hinzugefügt");
}

} // namespace tavrel
