/*
 * Turns failures into German texts for the user. systemErrorText holds the German texts for
 * operating-system error numbers, and the other functions lean on it: failureText picks a text by
 * the caught exception's dynamic type, sqliteFailureText maps SQLite result codes, and
 * fileErrorText works back from Qt's error text to the error number. An error without a German
 * text of its own keeps the text it came with.
 */
#include "core/exceptions.h"

#include "core/utils/german_text.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace tavrel {

const ExportException& ExportException::tooLargeForPassword()
{
    // A function-local static is built once, on the first call, and every caller gets that same
    // instance by reference.
    static const ExportException instance(QStringLiteral(
        "Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
        "Bitte ohne Passwort exportieren."));
    return instance;
}

QString invalidCharactersText(std::optional<qint64> position)
{
    return position ? QStringLiteral("Die Datei enthält ungültige Zeichen (kein gültiges UTF-8, bei Zeichen %1).")
                          .arg(germanCount(*position))
                    : QStringLiteral("Die Datei enthält ungültige Zeichen (kein gültiges UTF-8).");
}

QString failureText(const std::exception& e)
{
    // The dynamic type is tested in order, from the application's own failures to library ones.
    // The first match wins, so an AppException's message comes before any other text.
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    if (const auto* localized = dynamic_cast<const LocalizedFailure*>(&e))
        return localized->userMessage();
    // Dereferencing is sound here because ENOMEM always has an entry in systemErrorText.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return *systemErrorText(ENOMEM);
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        // Only the generic and system categories hold errno-style values. Other categories' codes
        // keep what().
        if (system->code().category() == std::generic_category() || system->code().category() == std::system_category())
            if (const std::optional<QString> text = systemErrorText(system->code().value()))
                return *text;
    }
    return QString::fromUtf8(e.what());
}

QString sqliteFailureText(int resultCode, const QString& sqliteMessage)
{
    // Extended result codes keep the primary code in the low byte. For example, SQLITE_IOERR_READ
    // is 266, and 266 & 0xff = 10, which is SQLITE_IOERR.
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll. Bitte Speicherplatz freigeben und erneut versuchen.");
    case SQLITE_READONLY:
        return QStringLiteral("Die Datenbank kann nicht gespeichert werden: Die Datei oder ihr Ordner ist "
                              "schreibgeschützt.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm verwendet (zum Beispiel einem "
                              "zweiten Tavrel-Fenster). Bitte das andere Programm schließen und erneut versuchen.");
    case SQLITE_NOMEM:
        // Gives the same text as failureText gives for a std::bad_alloc.
        return *systemErrorText(ENOMEM);
    case SQLITE_IOERR:
        return QStringLiteral("Die Datenbank konnte nicht gelesen oder geschrieben werden (Ein-/Ausgabefehler).");
    case SQLITE_CORRUPT:
        return QStringLiteral("Die Datenbank ist beschädigt.");
    case SQLITE_NOTADB:
        return QStringLiteral("Die Datei ist keine Tavrel-Datenbank.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Ein Wert ist zu groß für die Datenbank.");
    default:
        // A refused statement (a constraint, a trigger's own message) says what it is.
        return sqliteMessage;
    }
}

std::optional<QString> systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher. Bitte andere Programme schließen und erneut versuchen.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Der Datenträger ist voll. Bitte Speicherplatz freigeben und erneut versuchen.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung für diese Datei oder diesen Ordner.");
    case EROFS:
        return QStringLiteral("Die Datei oder ihr Ordner ist schreibgeschützt.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang. Bitte einen kürzeren Namen wählen.");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner existiert nicht.");
    case EISDIR:
        return QStringLiteral("Der Name gehört zu einem Ordner, nicht zu einer Datei.");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler beim Zugriff auf den Datenträger.");
    default:
        // An empty result lets each caller fall back to its own text: what() in failureText, Qt's
        // text in fileErrorText.
        return std::nullopt;
    }
}

QString fileErrorText(const QString& qtErrorString)
{
    // Qt reports the operating system's text for the error number; find which it was.
    for (int errorNumber : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENAMETOOLONG, ENOENT, EISDIR, EIO, ENOMEM}) {
        // Only an exact match counts. For example, the strerror text for ENOSPC becomes the German
        // full-disk text.
        if (qtErrorString == QString::fromLocal8Bit(std::strerror(errorNumber)))
            return *systemErrorText(errorNumber);
    }
    // A text that matches none of the listed numbers reaches the user unchanged.
    return qtErrorString;
}

} // namespace tavrel
