#include "main.h"

#include "app.h"

#include "core/platform/qt_translations.h"
#include "core/theme/theme_watcher.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/choice_wheel.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/keyboard_focus.h"
#include "domain/occasions/notification_service.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

namespace tavrel {

void nameApplication(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Tavrel"));
    application.setApplicationDisplayName(QStringLiteral("Tavrel"));
    application.setDesktopFileName(QStringLiteral("tavrel"));
}

void prepareApplication(QApplication& application)
{
    nameApplication(application);
    application.setWindowIcon(appIcon());
}

void runApp(QMainWindow& window, const std::function<void()>& beforeFirstText)
{
    // Dates are formatted with German conventions wherever the program shows them.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own dialogs and menus speak German too; without the translations installed
    // they stay English, which costs nothing but the language.
    if (QCoreApplication* application = QCoreApplication::instance())
        platform::installQtGermanTranslations(*application);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ThemeWatcher::instance().start(*application);
        // Whatever control the keyboard is on carries a visible ring, and Enter presses
        // it when it is a button.
        FocusRing::install(*application);
        enterPressesFocusedButtons(*application);
        // The wheel scrolls a page past its drop-downs unless one has the focus.
        wheelScrollsPastUnfocusedChoices(*application);
    }
    // A missing notification facility must not keep the program from starting.
    try {
        NotificationService::initialize();
    } catch (const std::exception&) {
    }
    window.setWindowTitle(QStringLiteral("Tavrel"));
    if (beforeFirstText)
        beforeFirstText();
    auto* root = new TavrelApp(&window);
    window.setCentralWidget(root);
}

} // namespace tavrel
