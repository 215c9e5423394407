/*
 * Carries out the contact actions of the member lists. Each launcher call runs inside runGuarded
 * with the prefix kOpenFailed, and openLinkOrSayWhy either opens the link or falls back to the
 * number or address. Calls and messages pass through dialable first, so a number with nothing left
 * to dial stops at a warning. Actions that need the settings or the whole member record fetch them
 * through withSettingsRow and withMemberRecord. Inside those callbacks they hold the screen only
 * as a QPointer, which reads as null once the widget is deleted.
 */
#include "presentation/communication/communication_actions.h"

#include "core/utils/bulk_email_utils.h"
#include "core/utils/link_actions.h"
#include "core/utils/url_launcher_utils.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "presentation/common/contact_button.h"
#include "presentation/communication/member_filter.h"
#include "presentation/member/member_navigation.h"

#include <QPointer>

namespace tavrel {

namespace {

// Prefix of the error notice when a launcher throws; each action in this file uses it.
const QString kOpenFailed = QStringLiteral("Fehler beim Öffnen: ");

} // namespace

bool dialable(QWidget* context, const QString& number)
{
    // An empty result after cleaning means nothing is left to dial; only then does the warning
    // appear and false stop the caller.
    if (!UrlLauncherUtils::cleanPhoneNumber(number).isEmpty())
        return true;
    SnackBarUtils::showWarningSnackBar(context, unusableNumberText(number));
    return false;
}

QString unusableNumberText(const QString& number)
{
    // An empty or whitespace-only field gets its own text, so a missing number is not reported as
    // one without digits.
    if (number.trimmed().isEmpty())
        return QStringLiteral("Keine Telefonnummer eingetragen");
    // Otherwise the number is quoted as typed, in German quotation marks.
    return QStringLiteral("Die Telefonnummer \u201E%1\u201C enthält keine Ziffern").arg(number);
}

void callMember(QWidget* context, const QString& number)
{
    // Checked before runGuarded, so an undialable number ends in the warning and never reaches the
    // launcher.
    if (!dialable(context, number))
        return;
    runGuarded(context, kOpenFailed, [&] {
        // The fallback carries the number itself, so a call link that no program opens leaves the
        // number for the user.
        openLinkOrSayWhy(context, LinkKind::call, {LinkFallback::Kind::number, number},
                         [&] { return UrlLauncherUtils::makePhoneCall(number); });
    });
}

void openMessenger(QWidget* context, const QString& messengerKey, const QString& number,
                   const std::optional<QString>& text)
{
    runGuarded(context, kOpenFailed, [&] {
        // Unlike callMember and mailTo, the link kind is not fixed but derived from the messenger
        // key.
        openLinkOrSayWhy(context, UrlLauncherUtils::messengerKind(messengerKey), {LinkFallback::Kind::number, number},
                         [&] { return UrlLauncherUtils::sendMessage(messengerKey, number, text); });
    });
}

void mailTo(QWidget* context, const QString& address, const std::optional<QString>& subject,
            const std::optional<QString>& body)
{
    runGuarded(context, kOpenFailed, [&] {
        // Only the first address of the field goes to the fallback, while sendEmail still receives
        // the whole field.
        openLinkOrSayWhy(context, LinkKind::email,
                         {LinkFallback::Kind::address, UrlLauncherUtils::firstEmailAddress(address)},
                         [&] { return UrlLauncherUtils::sendEmail(address, subject, body); });
    });
}

void messageMember(state::ProviderContainer& container, QWidget* context, const QString& number,
                   const std::optional<QString>& text)
{
    // The number is checked before the settings are read, so an undialable number warns at once
    // and no settings are fetched.
    if (!dialable(context, number))
        return;
    // Kept as a QPointer, so that if the callback runs after the widget is deleted, the pointer
    // reads as null rather than dangling.
    const QPointer<QWidget> screen(context);
    withSettingsRow(container, context, kOpenFailed, [screen, number, text](const SettingsData& settings) {
        // The messenger is the one stored as defaultMessenger in the settings row handed to the
        // callback.
        openMessenger(screen, settings.defaultMessenger, number, text);
    });
}

void mailMember(state::ProviderContainer& container, QWidget* context, const MemberListRow& row,
                SettingsTemplate templateField, const QString& subject)
{
    // The template may name any field (address, salutation): the whole record is read.
    withMemberRecord(container, context, row, kOpenFailed,
                     [&container, screen = QPointer<QWidget>(context), templateField, subject](const MemberData& member) {
                         // The settings are read only once the member record is there. The
                         // callbacks copy what they use, except the container, which is captured
                         // by reference and must outlive them.
                         withSettingsRow(container, screen, kOpenFailed,
                                         [screen, member, templateField, subject](const SettingsData& settings) {
                                             // settings.*templateField picks the chosen template
                                             // member of the settings row. A missing template
                                             // fills as an empty text, and the body gets the
                                             // member's data and the stored signature.
                                             const QString body = TemplateService::fillTemplate(
                                                 (settings.*templateField).value_or(QString()), member, settings,
                                                 settings.emailSignature);
                                             // A member without a recipient address gets an empty
                                             // address, and mailTo still runs.
                                             mailTo(screen, recipientAddress(member).value_or(QString()), subject,
                                                    body);
                                         });
                     });
}

void mailAll(state::ProviderContainer& container, QWidget* context, const QStringList& addresses,
             const QString& subject, std::optional<SettingsTemplate> templateField)
{
    const QPointer<QWidget> screen(context);
    // Without a template field the bulk mail goes out at once, with no body and without reading
    // the settings.
    if (!templateField) {
        runGuarded(context, kOpenFailed, [&] { sendBulkEmail(context, addresses, subject); });
        return;
    }
    withSettingsRow(container, context, kOpenFailed, [screen, addresses, subject, templateField](const SettingsData& settings) {
        // If the screen is gone by the time the settings arrive, nothing is sent.
        if (!SnackBarUtils::isMounted(screen))
            return;
        // templateField is an optional pointer to a member, hence the double star: one unwraps the
        // optional, the other picks the member. fillBulkTemplate takes no member, since one body
        // serves every address.
        const QString body = TemplateService::fillBulkTemplate((settings.**templateField).value_or(QString()), settings);
        sendBulkEmail(screen, addresses, subject, body);
    });
}

} // namespace tavrel
