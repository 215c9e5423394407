#include "app.h"

#include "core/jobs/job_runner.h"
#include "core/navigation/navigator.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_screen.h"

#include <QStackedLayout>
#include <QTimer>

namespace tavrel {

TavrelApp::TavrelApp(QWidget* parent)
    : QWidget(parent),
      m_container(std::make_unique<state::ProviderContainer>()),
      m_reminders(std::make_unique<jobs::JobRunner>())
{
    setObjectName(QStringLiteral("TavrelApp"));
    m_layers = new QStackedLayout(this);
    m_layers->setContentsMargins(0, 0, 0, 0);
    // Until the database is open (created or brought up to date on a worker, which can
    // take a while for a large or old file), the window shows its loading state.
    m_loading = new LoadingIndicator(QStringLiteral("Daten werden geladen..."), this);
    m_loading->setObjectName(QStringLiteral("startLoading"));
    m_layers->addWidget(m_loading);
    m_navigator = new Navigator(this);
    m_layers->addWidget(m_navigator);
    m_layers->setCurrentWidget(m_loading);

    m_startWatch = m_container->listen(startSettingsProvider, [this] {
        m_container->post([this] { showHomeWhenStarted(); });
    });
    showHomeWhenStarted();
}

void TavrelApp::showHomeWhenStarted()
{
    if (m_navigator->depth() > 0)
        return;
    // The home screen comes once the stored settings have been read, or could not be:
    // then its own values show the failure with "Erneut versuchen".
    if (m_container->read(startSettingsProvider).isLoading())
        return;
    m_startWatch.cancel();
    m_navigator->push(new DashboardScreen(*m_container));
    m_layers->setCurrentWidget(m_navigator);
    showStartWarnings();
}

void TavrelApp::showStartWarnings()
{
    if (m_startWarningsShown || !m_firstFrameDrawn || m_navigator->depth() == 0)
        return;
    m_startWarningsShown = true;
    const QString privacy = m_container->read(databaseProvider)->privacyWarning();
    if (!privacy.isEmpty())
        SnackBarUtils::showLastingWarning(this, privacy);
}

void TavrelApp::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    // Once the first frame is on screen, the birthday reminders are scheduled; the
    // window is usable meanwhile and a failure costs only the reminders.
    QTimer::singleShot(0, this, [this] {
        scheduleBirthdayNotifications();
        showStartWarnings();
    });
}

void TavrelApp::scheduleBirthdayNotifications()
{
    // The members are read on a worker; the notification facility keeps its timers on
    // this thread.
    const auto service = m_container->read(notificationServiceProvider);
    m_reminders->run([service](jobs::Job<jobs::JobProgress>&) { return service->birthdayReminders(); },
                     [service](const QFuture<QList<platform::NotificationRequest>>& reminders) {
                         try {
                             service->scheduleReminders(reminders.result());
                         } catch (const std::exception&) {
                         }
                     });
}

TavrelApp::~TavrelApp()
{
    // Screens hold subscriptions to the provider scope: they go first, then the
    // reminders' worker, then the scope ends and closes the database.
    m_startWatch.cancel();
    delete m_navigator;
    m_navigator = nullptr;
    m_reminders.reset();
    m_container->dispose();
}

} // namespace tavrel
