#include "app.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

TavrelApp::TavrelApp(QWidget* parent)
    : QWidget(parent), m_container(std::make_unique<state::ProviderContainer>())
{
    setObjectName(QStringLiteral("TavrelApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    auto* home = new QLabel(QStringLiteral("Tavrel"), m_pages);
    home->setObjectName(QStringLiteral("homePage"));
    home->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(home);
}

TavrelApp::~TavrelApp()
{
    // Screens hold subscriptions to the provider scope: they go first, then the scope
    // ends and closes the database.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    m_container->dispose();
}

} // namespace tavrel
