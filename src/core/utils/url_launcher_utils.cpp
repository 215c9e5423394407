/*
 * Builds mailto, tel, sms and messenger links, probes through the platform's URL launcher whether
 * some program would open them, and opens them. Two probe tables, one for messengers and one for
 * mail programs, drive both the availability checks and the option lists for the settings screen.
 * Messenger links try the app's own scheme first and fall back to the messenger's web address.
 * Mail, call and SMS links open only when a handler accepts them. Phone numbers are reduced to
 * digits and '+' before they go into any link.
 */
#include "core/utils/url_launcher_utils.h"

#include "core/platform/platform.h"

#include <QRegularExpression>
#include <QUrl>

namespace tavrel {

using platform::LaunchMode;
using platform::Platform;

// Web hosts: openWhatsApp and openTelegram put the cleaned number after them as the path, and
// openSignal uses its host under both the app and the web scheme.
const QString UrlLauncherUtils::whatsAppWebHost = QStringLiteral("wa.me");
const QString UrlLauncherUtils::telegramWebHost = QStringLiteral("t.me");
const QString UrlLauncherUtils::signalLinkHost = QStringLiteral("signal.me");

namespace {

// One row of a probe table. id is the key findEntry matches, name and icon go into the offered
// options, and probe is a sample link whose acceptance by the launcher counts as the program being
// there.
struct ProbedEntry {
    const char* id;
    const char* name;
    const char* icon;
    const char* probe;
};

// In probe order.
const ProbedEntry messengers[] = {
    {"sms", "SMS", "sms", "sms:0"},
    {"whatsapp", "WhatsApp", "chat", "whatsapp://send?phone=0"},
    {"telegram", "Telegram", "send", "tg://msg?to=0"},
    {"signal", "Signal", "security", "sgnl://signal.me/#p/0"},
};

// What the settings screen offers when no messenger could be found.
const char* const messengerFallbackOrder[] = {"whatsapp", "telegram", "signal", "sms"};

// Row 0 is the system's mail handler: getAvailableEmailApps offers it without a probe, and
// getEmailAppName falls back to its name for an unknown id.
const ProbedEntry emailApps[] = {
    {"default", "System-Standard", "email", "mailto:test@example.com"},
    {"apple_mail", "Apple Mail", "apple", "message://"},
    {"spark", "Spark", "bolt", "readdle-spark://"},
    {"gmail", "Gmail", "mail", "googlegmail://"},
    {"outlook", "Outlook", "mail_outline", "ms-outlook://"},
    {"protonmail", "Proton Mail", "lock", "protonmail://"},
    {"yahoo", "Yahoo Mail", "mail", "ymail://"},
    {"fastmail", "Fastmail", "speed", "fastmail://"},
    {"airmail", "Airmail", "flight", "airmail://"},
};

// Linear search by id; null when no row matches, which the availability checks turn into false.
template <size_t N>
const ProbedEntry* findEntry(const ProbedEntry (&table)[N], const QString& id)
{
    for (const ProbedEntry& entry : table)
        if (id == QLatin1String(entry.id))
            return &entry;
    return nullptr;
}

// Builds the option by aggregate initialisation from id, name and icon, so Option has to take
// three strings in that order.
template <typename Option>
Option optionOf(const ProbedEntry& entry)
{
    return Option{QString::fromUtf8(entry.id), QString::fromUtf8(entry.name),
                  QString::fromUtf8(entry.icon)};
}

bool canHandle(const char* probe)
{
    return Platform::urlLauncher().canLaunch(QString::fromUtf8(probe));
}

// Opens the link the default way when some program handles it; false otherwise.
bool launchIfHandled(const QString& link)
{
    // A link no program accepts is not launched and yields false; otherwise the result is launch's
    // own.
    auto& launcher = Platform::urlLauncher();
    if (!launcher.canLaunch(link))
        return false;
    return launcher.launch(link, LaunchMode::platformDefault);
}

// The messenger's app link when the app is there, else its web link in a browser.
bool launchAppOrWeb(const QString& appLink, const QString& webLink)
{
    auto& launcher = Platform::urlLauncher();
    // The web link is launched without a probe, so in that branch the result rests on launch
    // alone.
    if (launcher.canLaunch(appLink))
        return launcher.launch(appLink, LaunchMode::platformDefault);
    return launcher.launch(webLink, LaunchMode::externalApplication);
}

QString textSuffix(const char* separator, const std::optional<QString>& message)
{
    // An absent message adds nothing, but an empty one still adds the separator:
    // textSuffix("?body=", QString()) gives "?body=".
    if (!message)
        return QString();
    return QLatin1String(separator) + UrlLauncherUtils::encodeComponent(*message);
}

} // namespace

// A space becomes %20 and non-ASCII letters become their percent-encoded UTF-8 bytes, so "Grüße"
// becomes "Gr%C3%BC%C3%9Fe".
QString UrlLauncherUtils::encodeComponent(const QString& text)
{
    // Besides letters, digits and "-._~", these stay as they are in a URI component.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString UrlLauncherUtils::cleanPhoneNumber(const QString& phone)
{
    // Keeps only ASCII digits and '+', wherever they stand: "+49 (030) 123-45" gives
    // "+4903012345".
    QString cleaned;
    cleaned.reserve(phone.size());
    for (const QChar c : phone)
        if ((c >= u'0' && c <= u'9') || c == u'+')
            cleaned += c;
    return cleaned;
}

QString UrlLauncherUtils::firstEmailAddress(const QString& field)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const QStringList addresses = field.split(separators, Qt::SkipEmptyParts);
    return addresses.isEmpty() ? QString() : addresses.first();
}

QString UrlLauncherUtils::buildMailtoLink(const QStringList& recipients,
                                          const std::optional<QString>& subject,
                                          const std::optional<QString>& body, const QStringList& bcc)
{
    QStringList parts;
    if (subject)
        parts << QStringLiteral("subject=") + encodeComponent(*subject);
    if (body)
        parts << QStringLiteral("body=") + encodeComponent(*body);
    QStringList blindCopies;
    for (const QString& field : bcc)
        if (const QString address = firstEmailAddress(field); !address.isEmpty())
            blindCopies << address;
    if (!blindCopies.isEmpty())
        parts << QStringLiteral("bcc=") + encodeComponent(blindCopies.join(QLatin1Char(',')));
    QStringList to;
    for (const QString& field : recipients)
        if (const QString address = firstEmailAddress(field); !address.isEmpty())
            to << QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("!*'()@")));
    QString link = QStringLiteral("mailto:") + to.join(QStringLiteral("%2C"));
    if (!parts.isEmpty())
        link += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return link;
}

bool UrlLauncherUtils::makePhoneCall(const QString& phone)
{
    return launchIfHandled(QStringLiteral("tel:") + cleanPhoneNumber(phone));
}

bool UrlLauncherUtils::sendSMS(const QString& phone, const std::optional<QString>& message)
{
    // A present message becomes the body query: sendSMS("030 1", "Hi") tries "sms:0301?body=Hi".
    return launchIfHandled(QStringLiteral("sms:") + cleanPhoneNumber(phone) + textSuffix("?body=", message));
}

bool UrlLauncherUtils::openWhatsApp(const QString& phone, const std::optional<QString>& message)
{
    const QString number = cleanPhoneNumber(phone);
    return launchAppOrWeb(
        QStringLiteral("whatsapp://send?phone=") + number + textSuffix("&text=", message),
        QStringLiteral("https://") + whatsAppWebHost + QLatin1Char('/') + number + textSuffix("?text=", message));
}

bool UrlLauncherUtils::openTelegram(const QString& phone, const std::optional<QString>& message)
{
    const QString number = cleanPhoneNumber(phone);
    // Same shape as openWhatsApp, with the tg scheme and Telegram's web host.
    return launchAppOrWeb(
        QStringLiteral("tg://msg?to=") + number + textSuffix("&text=", message),
        QStringLiteral("https://") + telegramWebHost + QLatin1Char('/') + number + textSuffix("?text=", message));
}

bool UrlLauncherUtils::openSignal(const QString& phone)
{
    const QString path = QStringLiteral("://") + signalLinkHost + QStringLiteral("/#p/") + cleanPhoneNumber(phone);
    return launchAppOrWeb(QStringLiteral("sgnl") + path, QStringLiteral("https") + path);
}

LinkKind UrlLauncherUtils::messengerKind(const QString& messengerKey)
{
    // Unknown or empty keys map to WhatsApp, like "whatsapp" itself.
    if (messengerKey == QLatin1String("telegram"))
        return LinkKind::telegram;
    if (messengerKey == QLatin1String("signal"))
        return LinkKind::signal;
    if (messengerKey == QLatin1String("sms"))
        return LinkKind::sms;
    return LinkKind::whatsapp;
}

bool UrlLauncherUtils::sendMessage(const QString& messengerKey, const QString& phone,
                                   const std::optional<QString>& message)
{
    // Dispatch goes through messengerKind, so an unknown key opens WhatsApp, and a message given
    // for Signal is dropped.
    switch (messengerKind(messengerKey)) {
    case LinkKind::telegram: return openTelegram(phone, message);
    case LinkKind::signal: return openSignal(phone);
    case LinkKind::sms: return sendSMS(phone, message);
    default: return openWhatsApp(phone, message);
    }
}

bool UrlLauncherUtils::hasProgramFor(LinkKind kind)
{
    // For messengers a browser is enough, since their links fall back to the web address; a plain
    // https link probes for one. Mail, call and SMS need their own handler, probed with the bare
    // scheme. Every id looked up below is in the messenger table, so findEntry does not return
    // null here.
    const auto appOrBrowser = [](const char* probe) { return canHandle(probe) || canHandle("https://example.org"); };
    switch (kind) {
    case LinkKind::email: return canHandle("mailto:");
    case LinkKind::call: return canHandle("tel:");
    case LinkKind::sms: return canHandle("sms:");
    case LinkKind::whatsapp: return appOrBrowser(findEntry(messengers, QStringLiteral("whatsapp"))->probe);
    case LinkKind::telegram: return appOrBrowser(findEntry(messengers, QStringLiteral("telegram"))->probe);
    case LinkKind::signal: return appOrBrowser(findEntry(messengers, QStringLiteral("signal"))->probe);
    }
    // Reached only for a value outside the enum's named kinds.
    return false;
}

bool UrlLauncherUtils::sendEmail(const QStringList& recipients, const std::optional<QString>& subject,
                                 const std::optional<QString>& body, const QStringList& bcc)
{
    return launchIfHandled(buildMailtoLink(recipients, subject, body, bcc));
}

bool UrlLauncherUtils::isMessengerAvailable(const QString& messengerKey)
{
    // Only the app's own scheme counts here, with no browser fallback as in hasProgramFor; an
    // unknown key gives false.
    const ProbedEntry* entry = findEntry(messengers, messengerKey);
    return entry && canHandle(entry->probe);
}

QList<MessengerOption> UrlLauncherUtils::getAvailableMessengers()
{
    QList<MessengerOption> available;
    for (const ProbedEntry& entry : messengers)
        if (canHandle(entry.probe))
            available << optionOf<MessengerOption>(entry);
    // When no probe succeeds, all four messengers are still offered, in fallback order rather than
    // probe order, so the list is never empty.
    if (available.isEmpty())
        for (const char* id : messengerFallbackOrder)
            available << optionOf<MessengerOption>(*findEntry(messengers, QLatin1String(id)));
    return available;
}

bool UrlLauncherUtils::isEmailAppAvailable(const QString& appId)
{
    // "default" is probed here like the others, although getAvailableEmailApps offers it unprobed.
    const ProbedEntry* entry = findEntry(emailApps, appId);
    return entry && canHandle(entry->probe);
}

QList<EmailAppOption> UrlLauncherUtils::getAvailableEmailApps()
{
    // The system's own mail handler is always offered and not probed.
    QList<EmailAppOption> apps{optionOf<EmailAppOption>(emailApps[0])};
    // Rows after row 0 are added in table order only when their probe succeeds, so the list always
    // starts with the system default.
    for (const ProbedEntry& entry : emailApps)
        if (&entry != &emailApps[0] && canHandle(entry.probe))
            apps << optionOf<EmailAppOption>(entry);
    return apps;
}

QString UrlLauncherUtils::getEmailAppName(const QString& appId)
{
    const ProbedEntry* entry = findEntry(emailApps, appId);
    // An unknown id yields the system default's name, so the result is never empty.
    return QString::fromUtf8(entry ? entry->name : emailApps[0].name);
}

} // namespace tavrel
