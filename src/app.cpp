#include "app.h"

#include "core/navigation/navigator.h"
#include "presentation/home/start_page.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace tavrel {

TavrelApp::TavrelApp(QWidget* parent)
    : QWidget(parent), m_container(std::make_unique<state::ProviderContainer>())
{
    setObjectName(QStringLiteral("TavrelApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    layout->addWidget(m_navigator);

    m_navigator->push(new StartPage(*m_container));
}

TavrelApp::~TavrelApp()
{
    // Screens hold subscriptions to the provider scope: they go first, then the scope
    // ends and closes the database.
    delete m_navigator;
    m_navigator = nullptr;
    m_container->dispose();
}

state::ProviderContainer& TavrelApp::containerOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* app = qobject_cast<TavrelApp*>(const_cast<QWidget*>(w)))
            return app->container();
    throw std::logic_error("widget is not inside the application");
}

} // namespace tavrel
