/*
 * Writes a contact as vCard 3.0 text and hands it to the desktop. insertContact asks the handler
 * query whether any program takes vCards, writes the card owner-only into a private folder under a
 * name built from the member's name, then passes the file to the opener. The default constructor
 * binds xdgMimeDefault and QDesktopServices::openUrl; the other takes replacements and a fixed
 * folder.
 */
#include "core/platform/address_book.h"

#include "core/exceptions.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/platform.h"
#include "core/platform/private_files.h"
#include "core/platform/xdg_mime.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace tavrel::platform {

namespace {

// Characters of the member's name in a contact file's name; with the suffix, even
// names of four-byte characters stay far below the 255 bytes of a file name.
constexpr qsizetype kMaxContactFileBaseLength = 48;

// The backslash is escaped first, or the backslashes added before commas and semicolons would be
// doubled; CRLF goes before lone LF and CR so one break gives one \n. Example: "a,b" CRLF "c"
// becomes "a\,b\nc".
QString escapeValue(QString v)
{
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char(','), QStringLiteral("\\,"));
    v.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return v;
}

// The final VOICE return is reached only by a value outside the enum, since the switch covers all
// three labels.
QString phoneType(ContactPhone::Label label)
{
    switch (label) {
    case ContactPhone::Label::mobile: return QStringLiteral("CELL");
    case ContactPhone::Label::home: return QStringLiteral("HOME,VOICE");
    case ContactPhone::Label::work: return QStringLiteral("WORK,VOICE");
    }
    return QStringLiteral("VOICE");
}

} // namespace

QByteArray toVCard(const Contact& c)
{
    QStringList lines;
    lines << QStringLiteral("BEGIN:VCARD") << QStringLiteral("VERSION:3.0");
    lines << QStringLiteral("N:%1;%2;;;").arg(escapeValue(c.familyName), escapeValue(c.givenName));
    // Trimming drops the space of a missing part: family name "Meyer" alone gives " Meyer", then
    // "Meyer".
    const QString full = QStringList{c.givenName, c.familyName}.join(QLatin1Char(' ')).trimmed();
    lines << QStringLiteral("FN:%1").arg(escapeValue(full));
    for (const ContactPhone& p : c.phones)
        lines << QStringLiteral("TEL;TYPE=%1:%2").arg(phoneType(p.label), escapeValue(p.number));
    for (const ContactEmail& e : c.emails)
        lines << QStringLiteral("EMAIL;TYPE=INTERNET,%1:%2")
                     .arg(e.label == ContactEmail::Label::home ? QStringLiteral("HOME")
                                                               : QStringLiteral("WORK"),
                          escapeValue(e.address));
    if (!c.company.isEmpty())
        lines << QStringLiteral("ORG:%1").arg(escapeValue(c.company));
    if (!c.note.isEmpty())
        lines << QStringLiteral("NOTE:%1").arg(escapeValue(c.note));
    lines << QStringLiteral("END:VCARD");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

VCardAddressBook::VCardAddressBook()
    : m_query(&xdgMimeDefault),
      m_opener([](const QString& path) {
          return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      })
{
}

VCardAddressBook::VCardAddressBook(HandlerQuery query, Opener opener, QString folder)
    : m_query(std::move(query)), m_opener(std::move(opener)), m_folder(std::move(folder))
{
}

void VCardAddressBook::insertContact(const Contact& contact)
{
    // An empty answer for both MIME names means no handler; this is checked before anything is
    // written.
    if (m_query(QStringLiteral("text/vcard")).isEmpty()
        && m_query(QStringLiteral("text/x-vcard")).isEmpty())
        throw AppException(QStringLiteral("Kein Adressbuch gefunden, das Kontakte übernimmt."));

    // The default folder is found only now: the directories may be registered later.
    const QString folder = m_folder.isEmpty() ? contactsFolder(Platform::directories().documentsDir()) : m_folder;
    if (!createPrivateFolder(folder))
        throw AppException(QStringLiteral("Der Ordner für Kontakte kann nicht angelegt werden."));
    // The name comes from member data, so it is reduced to safe characters for the file,
    // and shortened: file systems take names of at most 255 bytes.
    QString base = QStringList{contact.givenName, contact.familyName}.join(QLatin1Char('_'));
    // Each run of characters other than word characters and hyphens becomes one underscore: "Anna
    // Maria" and "Schulz" give "Anna Maria_Schulz", then "Anna_Maria_Schulz".
    base.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("_"));
    base.truncate(kMaxContactFileBaseLength);
    // With both names empty the join leaves a lone underscore, which the pattern keeps, so a fixed
    // name replaces it.
    if (base.isEmpty() || base == QLatin1String("_"))
        base = QStringLiteral("kontakt");
    // Eight hex digits of a fresh UUID make it unlikely that two contacts of the same name share a
    // file.
    const QString path = QDir(folder).filePath(
        base + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(8)
        + QStringLiteral(".vcf"));
    writeWholeFile(path, toVCard(contact), FileAccess::ownerOnly);
    if (!m_opener(path))
        throw AppException(QStringLiteral("Das Adressbuch konnte nicht geöffnet werden."));
}

} // namespace tavrel::platform
