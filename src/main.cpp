#include "main.h"

#include "app.h"

#include <QLocale>
#include <QMainWindow>

namespace tavrel {

void runApp(QMainWindow& window)
{
    // Dates are formatted with German conventions wherever the program shows them.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    window.setWindowTitle(QStringLiteral("Tavrel"));
    auto* root = new TavrelApp(&window);
    window.setCentralWidget(root);
}

} // namespace tavrel
