#pragma once

#include <QObject>
#include <QPalette>

#include <functional>

class QApplication;

namespace tavrel {

// Keeps the application's theme in step with the system's light or dark appearance
// while the program runs. Qt 6.4 has no colour-scheme signal; a system that switches
// its appearance sends QEvent::ThemeChange to the windows (or changes the application
// palette), and the watcher then asks for the system's palette afresh and applies the
// matching theme when it differs from the one shown.
class ThemeWatcher : public QObject {
    Q_OBJECT
public:
    using PaletteSource = std::function<QPalette()>;

    static ThemeWatcher& instance();

    // Applies the theme that fits the system now and starts to watch.
    void start(QApplication& app);
    // Where the system's palette comes from; by default AppTheme::probeSystemPalette.
    // Tests give a palette of their own.
    void setSystemPaletteSource(PaletteSource source);

Q_SIGNALS:
    // A different theme is in place: screens that drew with the old one's colours
    // redraw.
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeWatcher() = default;
    void recheck();

    QApplication* m_app = nullptr;
    PaletteSource m_source;
    bool m_recheckPending = false;
    bool m_applying = false;
};

} // namespace tavrel
