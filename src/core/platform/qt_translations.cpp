/*
 * Installs Qt's German qtbase catalog once per application.
 */
#include "core/platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavrel::platform {

bool installQtGermanTranslations(QCoreApplication& application)
{
    // The named child translator marks an earlier successful install; finding it ends the call
    // with true.
    if (application.findChild<QTranslator*>(QStringLiteral("qtGermanTranslations")))
        return true;
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QStringLiteral("qtGermanTranslations"));
    // "qtbase" holds the texts of the widgets and dialogs that Tavrel uses.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted so that a failed load leaves no marker and a later call tries again.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tavrel::platform
