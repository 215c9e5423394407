#pragma once

#include "core/state/provider.h"

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace tavrel {

// The root of the window's content: owns the application's one provider scope and the
// stack of pages, with the home screen at the bottom.
class TavrelApp : public QWidget {
    Q_OBJECT
public:
    explicit TavrelApp(QWidget* parent = nullptr);
    ~TavrelApp() override;

    state::ProviderContainer& container() { return *m_container; }
    QStackedWidget* pages() const { return m_pages; }

private:
    std::unique_ptr<state::ProviderContainer> m_container;
    QStackedWidget* m_pages = nullptr;
};

} // namespace tavrel
