#pragma once

#include "core/state/provider.h"

#include <QWidget>

#include <memory>

class QStackedLayout;

namespace tavrel {

class Navigator;

namespace jobs {
class JobRunner;
}

// The root of the window's content: owns the application's one provider scope and the
// navigator whose bottom page is the home screen. Until the database has been opened
// (and its schema created or upgraded) on a worker, it shows its loading state; the
// navigator holds no page meanwhile.
class TavrelApp : public QWidget {
    Q_OBJECT
public:
    explicit TavrelApp(QWidget* parent = nullptr);
    ~TavrelApp() override;

    state::ProviderContainer& container() { return *m_container; }
    Navigator* navigator() const { return m_navigator; }
    // The loading state shown before the home screen.
    QWidget* loadingView() const { return m_loading; }

    // Schedules the birthday reminders: read on a worker, handed to the notification
    // facility on this thread; every failure is swallowed.
    void scheduleBirthdayNotifications();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHomeWhenStarted();
    // What opening the database found and went on without (member data open to other
    // users), shown once the window has drawn its first frame and the start is done.
    void showStartWarnings();

    bool m_firstFrameDrawn = false;
    bool m_startWarningsShown = false;
    std::unique_ptr<state::ProviderContainer> m_container;
    std::unique_ptr<jobs::JobRunner> m_reminders;
    state::Subscription m_startWatch;
    QStackedLayout* m_layers = nullptr;
    QWidget* m_loading = nullptr;
    Navigator* m_navigator = nullptr;
};

} // namespace tavrel
