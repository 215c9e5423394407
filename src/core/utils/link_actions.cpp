/*
 * Turns a failed program probe into a German warning and a clipboard copy. openLinkOrSayWhy asks
 * UrlLauncherUtils whether any program handles the link kind, and only then runs the caller's open
 * function. Otherwise it copies the fallback text and shows noProgramText as a warning snack bar.
 */
#include "core/utils/link_actions.h"

#include "core/platform/platform.h"
#include "core/widgets/snack_bar_utils.h"

#include <QWidget>

namespace tavrel {

namespace {

QString missingProgram(LinkKind kind)
{
    // Each LinkKind has its own text; the closing return covers values outside the enum's named
    // kinds.
    switch (kind) {
    case LinkKind::email: return QStringLiteral("Kein E-Mail-Programm eingerichtet");
    case LinkKind::call: return QStringLiteral("Kein Programm für Anrufe eingerichtet");
    case LinkKind::sms: return QStringLiteral("Kein SMS-Programm eingerichtet");
    case LinkKind::whatsapp: return QStringLiteral("Weder WhatsApp noch ein Webbrowser eingerichtet");
    case LinkKind::telegram: return QStringLiteral("Weder Telegram noch ein Webbrowser eingerichtet");
    case LinkKind::signal: return QStringLiteral("Weder Signal noch ein Webbrowser eingerichtet");
    }
    return QStringLiteral("Kein passendes Programm eingerichtet");
}

QString copiedPart(const LinkFallback& fallback)
{
    switch (fallback.kind) {
    case LinkFallback::Kind::address: return QStringLiteral("die Adresse wurde in die Zwischenablage kopiert");
    case LinkFallback::Kind::addresses: return QStringLiteral("die Adressen wurden in die Zwischenablage kopiert");
    case LinkFallback::Kind::number: return QStringLiteral("die Nummer wurde in die Zwischenablage kopiert");
    }
    return {};
}

} // namespace

QString noProgramText(LinkKind kind, const LinkFallback& fallback)
{
    // With nothing to copy, the text claims no copy: email then gives just "Kein E-Mail-Programm
    // eingerichtet.".
    if (fallback.text.isEmpty())
        return missingProgram(kind) + QLatin1Char('.');
    return missingProgram(kind) + QStringLiteral(" – ") + copiedPart(fallback) + QLatin1Char('.');
}

bool openLinkOrSayWhy(QWidget* context, LinkKind kind, const LinkFallback& fallback,
                      const std::function<bool()>& open)
{
    if (UrlLauncherUtils::hasProgramFor(kind))
        return open();
    // The copy happens before the warning is shown, so the text that tells of it is already true;
    // an empty fallback leaves the clipboard untouched.
    if (!fallback.text.isEmpty())
        platform::Platform::clipboard().setText(fallback.text);
    SnackBarUtils::showWarningSnackBar(context, noProgramText(kind, fallback));
    return false;
}

} // namespace tavrel
