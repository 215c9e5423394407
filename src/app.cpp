#include "app.h"

#include "core/navigation/navigator.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_screen.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

TavrelApp::TavrelApp(QWidget* parent)
    : QWidget(parent), m_container(std::make_unique<state::ProviderContainer>())
{
    setObjectName(QStringLiteral("TavrelApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    layout->addWidget(m_navigator);

    m_navigator->push(new DashboardScreen(*m_container));
}

void TavrelApp::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    // Once the first frame is on screen, the birthday reminders are scheduled; the
    // window is usable meanwhile and a failure costs only the reminders.
    QTimer::singleShot(0, this, [this] { scheduleBirthdayNotifications(); });
}

void TavrelApp::scheduleBirthdayNotifications()
{
    try {
        m_container->read(notificationServiceProvider)->scheduleBirthdayNotifications();
    } catch (const std::exception&) {
    }
}

TavrelApp::~TavrelApp()
{
    // Screens hold subscriptions to the provider scope: they go first, then the scope
    // ends and closes the database.
    delete m_navigator;
    m_navigator = nullptr;
    m_container->dispose();
}

} // namespace tavrel
