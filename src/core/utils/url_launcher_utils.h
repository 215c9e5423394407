#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// A messenger the settings screen can offer as the default one.
struct MessengerOption {
    QString id;    // "sms", "whatsapp", "telegram", "signal"
    QString name;  // display name
    QString icon;  // icon key
};

// A mail program the settings screen can offer; every e-mail still opens through the
// system's "mailto:" handler.
struct EmailAppOption {
    QString id;
    QString name;
    QString icon;
};

// The kinds of link the screens open, by what must be installed to open them.
enum class LinkKind { email, call, sms, whatsapp, telegram, signal };

// The one place where links go to the operating system: calls, text messages, the
// messengers, e-mail drafts, and the probes of which messengers and mail programs are
// installed. Values inside links are percent-encoded as URI components (a blank is
// "%20", never "+"). No operation shows anything; the result says whether a link was
// opened, and failures of the launcher itself reach the caller.
class UrlLauncherUtils {
public:
    // The link-building rules, public so that callers and tests can see the exact text.
    static QString encodeComponent(const QString& text);
    // Every character but the ASCII digits and "+" removed.
    static QString cleanPhoneNumber(const QString& phone);
    // The first address of an e-mail field. A field may hold several addresses
    // separated by commas, semicolons or blanks; only the first becomes a recipient,
    // so that a field can never add recipients the user does not see.
    static QString firstEmailAddress(const QString& field);
    // "mailto:" link: the recipients encoded (their "@" kept) so that they cannot add
    // header fields of their own and joined with an encoded ",", then subject, body and
    // the blind copies joined with ",". Each recipient and blind-copy entry is reduced to
    // its first address.
    static QString buildMailtoLink(const QStringList& recipients,
                                   const std::optional<QString>& subject = std::nullopt,
                                   const std::optional<QString>& body = std::nullopt,
                                   const QStringList& bcc = {});
    static QString buildMailtoLink(const QString& recipient,
                                   const std::optional<QString>& subject = std::nullopt,
                                   const std::optional<QString>& body = std::nullopt,
                                   const QStringList& bcc = {})
    {
        return buildMailtoLink(QStringList{recipient}, subject, body, bcc);
    }

    static bool makePhoneCall(const QString& phone);
    static bool sendSMS(const QString& phone, const std::optional<QString>& message = std::nullopt);
    static bool openWhatsApp(const QString& phone, const std::optional<QString>& message = std::nullopt);
    static bool openTelegram(const QString& phone, const std::optional<QString>& message = std::nullopt);
    // Signal takes no text.
    static bool openSignal(const QString& phone);
    // Through the messenger named by the key (the setting "defaultMessenger"): "telegram",
    // "signal", "sms"; any other key, also an empty one, means WhatsApp.
    static bool sendMessage(const QString& messengerKey, const QString& phone,
                            const std::optional<QString>& message = std::nullopt);
    static bool sendEmail(const QStringList& recipients,
                          const std::optional<QString>& subject = std::nullopt,
                          const std::optional<QString>& body = std::nullopt,
                          const QStringList& bcc = {});
    static bool sendEmail(const QString& recipient,
                          const std::optional<QString>& subject = std::nullopt,
                          const std::optional<QString>& body = std::nullopt,
                          const QStringList& bcc = {})
    {
        return sendEmail(QStringList{recipient}, subject, body, bcc);
    }

    // Whether a program on this computer opens links of the kind: one registered for
    // "mailto:", "tel:" or "sms:"; for a messenger its app or, for its web link, a
    // browser.
    static bool hasProgramFor(LinkKind kind);
    // The messenger a key of sendMessage names.
    static LinkKind messengerKind(const QString& messengerKey);

    static bool isMessengerAvailable(const QString& messengerKey);
    static QList<MessengerOption> getAvailableMessengers();
    static bool isEmailAppAvailable(const QString& appId);
    static QList<EmailAppOption> getAvailableEmailApps();
    static QString getEmailAppName(const QString& appId);

    // Public link hosts of the messengers' web links.
    static const QString whatsAppWebHost;
    static const QString telegramWebHost;
    static const QString signalLinkHost;
};

} // namespace tavrel
