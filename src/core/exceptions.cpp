#include "core/exceptions.h"

namespace tavrel {

const ExportException& ExportException::tooLargeForPassword()
{
    static const ExportException instance(QStringLiteral(
        "Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
        "Bitte ohne Passwort exportieren."));
    return instance;
}

QString failureText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

} // namespace tavrel
