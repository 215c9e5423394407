#include "main.h"

#include "app.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

namespace tavrel {

void runApp(QMainWindow& window)
{
    // Dates are formatted with German conventions wherever the program shows them.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        AppTheme::apply(*application);
    window.setWindowTitle(QStringLiteral("Tavrel"));
    auto* root = new TavrelApp(&window);
    window.setCentralWidget(root);
}

} // namespace tavrel
