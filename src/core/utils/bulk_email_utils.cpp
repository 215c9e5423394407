/*
 * Sends one e-mail draft to many addresses in blind copy, and falls back to the clipboard when the
 * mailto link would grow too long. sendBulkEmail first lets openLinkOrSayWhy decide whether to go
 * on. It then either hands every address to the mail program, or copies them and asks before
 * opening a draft without recipients. The screen is held through a QPointer, so the steps after
 * the copy run only while it still exists.
 */
#include "core/utils/bulk_email_utils.h"

#include "core/platform/platform.h"
#include "core/utils/link_actions.h"
#include "core/utils/url_launcher_utils.h"
#include "core/widgets/snack_bar_utils.h"

#include <QPointer>
#include <QWidget>

namespace tavrel {

using platform::Platform;

QString noMailProgramText()
{
    return QStringLiteral("Kein E-Mail-Programm geöffnet – die Adressen liegen in der Zwischenablage");
}

bool mailtoExceedsLimit(const QStringList& addresses, const QString& subject,
                        const std::optional<QString>& body)
{
    // Measures the link with no direct recipient and all addresses in blind copy. The subject and
    // the body count toward the limit as well.
    return UrlLauncherUtils::buildMailtoLink(QString(), subject, body, addresses).size() > maxMailtoLength;
}

void sendBulkEmail(QWidget* context, const QStringList& addresses, const QString& subject,
                   const std::optional<QString>& body)
{
    const QPointer<QWidget> screen(context);
    if (addresses.isEmpty()) {
        SnackBarUtils::showWarningSnackBar(screen, QStringLiteral("Keine Email-Adressen gefunden"));
        return;
    }
    // Without a mail program the addresses go to the clipboard, and the warning says so.
    const LinkFallback copied{LinkFallback::Kind::addresses, addresses.join(QStringLiteral(", "))};
    if (!openLinkOrSayWhy(screen, LinkKind::email, copied, [] { return true; }))
        return;
    if (!mailtoExceedsLimit(addresses, subject, body)) {
        UrlLauncherUtils::sendEmail(QString(), subject, body, addresses);
        return;
    }

    // The copy comes before the screen check, so the addresses reach the clipboard even when the
    // screen is gone.
    Platform::clipboard().setText(addresses.join(QStringLiteral(", ")));
    if (!SnackBarUtils::isMounted(screen))
        return;
    // The count appears both in the title and in the text: 120 addresses give the title "120
    // Empfänger".
    const QString count = QString::number(addresses.size());
    const bool open = Platform::messageBoxes().confirm(
        screen, count + QStringLiteral(" Empfänger"),
        QStringLiteral("Die Empfängerliste ist zu lang, um sie direkt in den Entwurf zu übernehmen.\n\nAlle ")
            + count
            + QStringLiteral(" Adressen wurden in die Zwischenablage kopiert. Tippe im geöffneten "
                             "Entwurf in das BCC-Feld und füge sie dort ein (Einfügen / Paste)."),
        QStringLiteral("Mail öffnen"), QStringLiteral("Abbrechen"));
    if (!open)
        return;
    // The success notice tells the user to paste into the open draft: only when there
    // is one.
    if (UrlLauncherUtils::sendEmail(QString(), subject, body))
        SnackBarUtils::showSuccessSnackBar(screen, QStringLiteral("Adressen kopiert – ins BCC-Feld einfügen"));
    else
        SnackBarUtils::showWarningSnackBar(screen, noMailProgramText());
}

} // namespace tavrel
