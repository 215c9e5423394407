#include "domain/communication/template_service.h"

#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/data_validation_service.h"

#include <QStringView>

#include <functional>

namespace tavrel {

namespace {

// Longer than any placeholder name; a pair of braces further away opens none.
constexpr qsizetype kMaxPlaceholderName = 40;

QString orEmpty(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// Replaces each "{{name}}" whose name `valueOf` knows, in one pass over the text: an
// inserted value is never read again, so a member whose imported name holds
// placeholders cannot make a message grow beyond its template and values.
QString substitute(const QString& text, const std::function<std::optional<QString>(QStringView name)>& valueOf)
{
    const QStringView source(text);
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (qsizetype open; (open = text.indexOf(QLatin1String("{{"), pos)) >= 0;) {
        const qsizetype close = source.mid(open + 2, kMaxPlaceholderName + 2).indexOf(QLatin1String("}}"));
        const std::optional<QString> value =
            close >= 0 ? valueOf(source.mid(open + 2, close)) : std::optional<QString>();
        if (!value) {
            // Not a placeholder here; one of a run of braces may still open one.
            out += source.sliced(pos, open + 1 - pos);
            pos = open + 1;
            continue;
        }
        out += source.sliced(pos, open - pos);
        out += *value;
        pos = open + 2 + close + 2;
    }
    out += source.sliced(pos);
    return out;
}

} // namespace

QString TemplateService::famRsText(const std::optional<QString>& famRs)
{
    return DataValidationService::isFamRsMissing(famRs) ? QStringLiteral("Nein") : QStringLiteral("Ja");
}

std::optional<QString> TemplateService::storedSignature(const SettingsData& settings)
{
    return settings.emailSignature.value_or(QString());
}

namespace {

// The value of a message placeholder for a member; nothing for a name the message does
// not fill.
std::optional<QString> templateMemberValue(QStringView name, const MemberData& member, const SettingsData& settings,
                                   const std::optional<QString>& signature, std::optional<int> jubileeYears)
{
    if (name == u"firstName")
        return member.firstName;
    if (name == u"lastName")
        return member.lastName;
    if (name == u"company")
        return orEmpty(member.company1);
    if (name == u"location")
        return orEmpty(member.location1);
    if (name == u"street")
        return orEmpty(member.street);
    if (name == u"postalCode")
        return orEmpty(member.postalCode);
    if (name == u"city")
        return orEmpty(member.city);
    if (name == u"email")
        return orEmpty(member.emailPrivate ? member.emailPrivate : member.emailAih);
    if (name == u"mobile")
        return orEmpty(member.mobilePrivate);
    if (name == u"phone")
        return orEmpty(member.phonePrivate);
    if (name == u"salutation")
        return orEmpty(member.salutation);
    if (name == u"ogNameMember")
        return orEmpty(member.ogName);
    if (name == u"contributionGroup")
        return orEmpty(member.contributionGroup);
    if (name == u"famRs")
        return TemplateService::famRsText(member.famRs);
    if (name == u"mteSince")
        return member.mteSince ? member.mteSince->toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (name == u"jubileeYears" && jubileeYears)
        return QString::number(*jubileeYears);
    if (name == u"signature" && signature)
        return TemplateService::fillSignature(*signature, settings);
    return std::nullopt;
}

// The value of a signature placeholder; nothing for a name the signature does not fill.
std::optional<QString> templateSignatureValue(QStringView name, const SettingsData& settings)
{
    if (name == u"wahlbetrieb")
        return orEmpty(settings.lfWahlbetrieb);
    if (name == u"ogName")
        return orEmpty(settings.ogName);
    if (name == u"myName")
        return orEmpty(settings.ogPersonName);
    if (name == u"position")
        return orEmpty(settings.ogPosition);
    if (name == u"ogMobile")
        return orEmpty(settings.ogMobile);
    if (name == u"ogEmail")
        return orEmpty(settings.replyEmail);
    if (name == u"ogWebsite")
        return orEmpty(settings.ogWebsite);
    return std::nullopt;
}

} // namespace

QString TemplateService::fillTemplate(const QString& templateText, const MemberData& member,
                                      const SettingsData& settings,
                                      const std::optional<QString>& signature,
                                      std::optional<int> jubileeYears)
{
    return substitute(templateText, [&](QStringView name) {
        return templateMemberValue(name, member, settings, signature, jubileeYears);
    });
}

QString TemplateService::fillSignature(const QString& signature, const SettingsData& settings)
{
    return substitute(signature, [&](QStringView name) { return templateSignatureValue(name, settings); });
}

QStringList TemplateService::unknownPlaceholders(const QString& text, TemplateKind kind)
{
    // The names are probed with the lookups that fill the texts, so this list can never
    // disagree with what a message really replaces.
    const MemberData member;
    const SettingsData settings;
    QStringList unknown;
    substitute(text, [&](QStringView name) -> std::optional<QString> {
        const std::optional<QString> value =
            kind == TemplateKind::signature
                ? templateSignatureValue(name, settings)
                : templateMemberValue(name, member, settings, QString(),
                              kind == TemplateKind::jubileeMessage ? std::optional<int>(0) : std::nullopt);
        // A brace of a longer run ("{{{x}}") is no name of its own.
        const bool looksLikeName = !name.isEmpty() && !name.contains(u'{') && !name.contains(u'}');
        const QString placeholder = QStringLiteral("{{") + name.toString() + QStringLiteral("}}");
        if (!value && looksLikeName && !unknown.contains(placeholder))
            unknown << placeholder;
        return value;
    });
    return unknown;
}

QString TemplateService::fillBulkTemplate(const QString& templateText, const SettingsData& settings)
{
    // One text goes to every recipient, so the placeholders of a single member go, and
    // the signature comes in; in one pass, so whatever it brings stays as written.
    return substitute(templateText, [&](QStringView name) -> std::optional<QString> {
        if (name == u"firstName" || name == u"lastName" || name == u"memberId" || name == u"company"
            || name == u"location")
            return QString();
        if (name == u"signature")
            return fillSignature(orEmpty(settings.emailSignature), settings);
        return std::nullopt;
    });
}

} // namespace tavrel
