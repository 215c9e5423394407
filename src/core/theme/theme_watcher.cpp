/*
 * Applies the theme once on start, then filters every event of the application for signs of a
 * change in the system's appearance. Such an event schedules one recheck for after the current
 * events. The recheck reads the system palette and, only when the brightness it implies differs
 * from the theme shown, applies the new theme and emits themeChanged. m_applying keeps the
 * watcher's own applying from scheduling another recheck.
 */
#include "core/theme/theme_watcher.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace tavrel {

ThemeWatcher& ThemeWatcher::instance()
{
    static ThemeWatcher* watcher = new ThemeWatcher;
    return *watcher;
}

void ThemeWatcher::start(QApplication& app)
{
    m_app = &app;
    m_applying = true;
    AppTheme::apply(app);
    m_applying = false;
    // A second start applies the theme again but installs no second filter.
    if (m_app->property("tavrelThemeWatched").toBool())
        return;
    m_app->setProperty("tavrelThemeWatched", true);
    m_app->installEventFilter(this);
}

void ThemeWatcher::setSystemPaletteSource(PaletteSource source)
{
    m_source = std::move(source);
}

bool ThemeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const bool systemChanged = event->type() == QEvent::ThemeChange
        || (event->type() == QEvent::ApplicationPaletteChange && watched == m_app);
    // Every window hears of one change: look once, after they all have.
    if (systemChanged && !m_applying && !m_recheckPending) {
        m_recheckPending = true;
        QTimer::singleShot(0, this, &ThemeWatcher::recheck);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeWatcher::recheck()
{
    m_recheckPending = false;
    if (!m_app)
        return;
    m_applying = true;
    AppTheme::setSystemPalette(m_source ? m_source() : AppTheme::probeSystemPalette(*m_app));
    const bool differs = AppTheme::effectiveBrightness() != AppTheme::current().brightness;
    if (differs)
        AppTheme::apply(*m_app);
    m_applying = false;
    if (differs)
        Q_EMIT themeChanged();
}

} // namespace tavrel
