/*
 * Builds the placeholder lists that the template editor's menus offer. Each entry pairs a
 * "{{name}}" placeholder with its German label. The election-unit mode inserts extra entries at
 * fixed spots in the member and signature lists.
 */
#include "domain/settings/template_variables.h"

namespace tavrel {

namespace {

TemplateVariable variable(const char* name, const char* label)
{
    // QLatin1String reads the name as Latin-1, while QString::fromUtf8 decodes the label, so
    // labels such as "Straße" or "Jubiläumsjahre" keep their non-ASCII letters.
    return {QStringLiteral("{{") + QLatin1String(name) + QStringLiteral("}}"), QString::fromUtf8(label)};
}

} // namespace

QList<TemplateVariable> memberTemplateVariables(DataMode mode)
{
    const bool wb = mode.isElectionUnit();
    QList<TemplateVariable> list{variable("firstName", "Vorname"), variable("lastName", "Nachname")};
    // The election-unit extras sit between the shared entries, so the menu order differs by mode:
    // for example, Briefanrede follows Nachname and comes before Straße.
    if (wb)
        list << variable("salutation", "Briefanrede");
    list << variable("street", "Straße") << variable("postalCode", "PLZ") << variable("city", "Stadt")
         << variable("company", "Unternehmen") << variable("location", "Betrieb");
    if (wb)
        list << variable("ogNameMember", "OG-Name des Mitglieds");
    list << variable("email", "Email") << variable("mobile", "Handy") << variable("phone", "Telefon");
    if (wb)
        list << variable("contributionGroup", "Beitragsgruppe");
    list << variable("famRs", "Familienrechtsschutz (Ja/Nein)") << variable("mteSince", "MTE seit (Datum)")
         << variable("signature", "Signatur");
    return list;
}

QList<TemplateVariable> signatureTemplateVariables(DataMode mode)
{
    QList<TemplateVariable> list;
    if (mode.isElectionUnit())
        list << variable("wahlbetrieb", "Wahlbetrieb-Name");
    list << variable("ogName", "OG-Name") << variable("position", "Amt") << variable("ogMobile", "OG-Handy")
         << variable("ogEmail", "OG-Email") << variable("ogWebsite", "Website");
    return list;
}

QList<TemplateVariable> jubileeTemplateVariables()
{
    // Takes no mode, so the jubilee greeting offers the same four placeholders in both modes.
    return {variable("firstName", "Vorname"), variable("lastName", "Nachname"),
            variable("jubileeYears", "Jubiläumsjahre"), variable("signature", "Signatur")};
}

} // namespace tavrel
