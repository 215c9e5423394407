/*
 * Fills message templates by plain text replacement of {{…}} placeholders. fillTemplate replaces a
 * member's values in a fixed order, then the jubilee years and the signature, which fillSignature
 * fills from the settings first. fillBulkTemplate removes the member placeholders and brings in
 * the signature from the settings. A value that is absent becomes an empty text, so its
 * placeholder simply disappears.
 */
#include "domain/services/template_service.h"

#include "domain/services/data_validation_service.h"

namespace tavrel {

namespace {

QString orEmpty(const std::optional<QString>& value)
{
    // An absent value becomes an empty text, so the placeholder is removed rather than left
    // standing.
    return value.value_or(QString());
}

} // namespace

QString TemplateService::famRsText(const std::optional<QString>& famRs)
{
    // "Nein" whenever DataValidationService counts the family legal protection as missing, "Ja"
    // otherwise.
    return DataValidationService::isFamRsMissing(famRs) ? QStringLiteral("Nein") : QStringLiteral("Ja");
}

QString TemplateService::fillTemplate(const QString& templateText, const MemberData& member,
                                      const SettingsData& settings,
                                      const std::optional<QString>& signature,
                                      std::optional<int> jubileeYears)
{
    // Each step works on the result of the one before, so a value that itself holds a
    // later placeholder has that placeholder replaced too.
    const std::optional<QString> email = member.emailPrivate ? member.emailPrivate : member.emailAih;
    // German date form: 5 March 2019 becomes "05.03.2019". No date gives an empty text.
    const QString mteSince = member.mteSince ? member.mteSince->toString(QStringLiteral("dd.MM.yyyy"))
                                             : QString();
    const std::pair<const char*, QString> steps[] = {
        {"{{firstName}}", member.firstName},
        {"{{lastName}}", member.lastName},
        {"{{company}}", orEmpty(member.company1)},
        {"{{location}}", orEmpty(member.location1)},
        {"{{street}}", orEmpty(member.street)},
        {"{{postalCode}}", orEmpty(member.postalCode)},
        {"{{city}}", orEmpty(member.city)},
        {"{{email}}", orEmpty(email)},
        {"{{mobile}}", orEmpty(member.mobilePrivate)},
        {"{{phone}}", orEmpty(member.phonePrivate)},
        {"{{salutation}}", orEmpty(member.salutation)},
        {"{{ogNameMember}}", orEmpty(member.ogName)},
        {"{{contributionGroup}}", orEmpty(member.contributionGroup)},
        {"{{famRs}}", famRsText(member.famRs)},
        {"{{mteSince}}", mteSince},
    };
    QString text = templateText;
    for (const auto& [placeholder, value] : steps)
        text.replace(QLatin1String(placeholder), value);
    // Without a number of years, "{{jubileeYears}}" stays in the text as written.
    if (jubileeYears)
        text.replace(QLatin1String("{{jubileeYears}}"), QString::number(*jubileeYears));
    // The signature comes in after every member step, so member placeholders inside it are not
    // replaced; its own placeholders are filled by fillSignature first. Without a signature,
    // "{{signature}}" stays in the text.
    if (signature)
        text.replace(QLatin1String("{{signature}}"), fillSignature(*signature, settings));
    return text;
}

QString TemplateService::fillSignature(const QString& signature, const SettingsData& settings)
{
    // Applied in this order to the signature alone. Absent settings become empty texts, so a
    // signature with "{{ogMobile}}" and no stored number just loses the placeholder.
    const std::pair<const char*, QString> steps[] = {
        {"{{wahlbetrieb}}", orEmpty(settings.lfWahlbetrieb)},
        {"{{ogName}}", orEmpty(settings.ogName)},
        {"{{myName}}", orEmpty(settings.ogPersonName)},
        {"{{position}}", orEmpty(settings.ogPosition)},
        {"{{ogMobile}}", orEmpty(settings.ogMobile)},
        {"{{ogEmail}}", orEmpty(settings.replyEmail)},
        {"{{ogWebsite}}", orEmpty(settings.ogWebsite)},
    };
    QString text = signature;
    for (const auto& [placeholder, value] : steps)
        text.replace(QLatin1String(placeholder), value);
    return text;
}

QString TemplateService::fillBulkTemplate(const QString& templateText, const SettingsData& settings)
{
    // One text goes to every recipient, so the placeholders of a single member go, and
    // only then the signature comes in: whatever it brings stays as written.
    QString text = templateText;
    // Removed rather than filled, since no single member's values fit a text sent to everyone.
    for (const char* placeholder : {"{{firstName}}", "{{lastName}}", "{{memberId}}", "{{company}}", "{{location}}"})
        text.remove(QLatin1String(placeholder));
    // No stored signature gives an empty text, so "{{signature}}" disappears from the bulk text.
    text.replace(QLatin1String("{{signature}}"), fillSignature(orEmpty(settings.emailSignature), settings));
    return text;
}

} // namespace tavrel
