#pragma once

#include "core/state/provider.h"

#include <QWidget>

#include <memory>

namespace tavrel {

class Navigator;

// The root of the window's content: owns the application's one provider scope and the
// navigator whose bottom page is the home screen.
class TavrelApp : public QWidget {
    Q_OBJECT
public:
    explicit TavrelApp(QWidget* parent = nullptr);
    ~TavrelApp() override;

    state::ProviderContainer& container() { return *m_container; }
    Navigator* navigator() const { return m_navigator; }

    // Schedules the birthday reminders; every failure is swallowed.
    void scheduleBirthdayNotifications();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_firstFrameDrawn = false;
    std::unique_ptr<state::ProviderContainer> m_container;
    Navigator* m_navigator = nullptr;
};

} // namespace tavrel
