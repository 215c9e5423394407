/*
 * Holds the fixed list of member-card fields and sections, and converts a field choice between its
 * stored JSON text and its in-memory form. The order of memberCardFields drives
 * memberCardFieldKeys. withFieldVisible uses those keys as its starting list when every field is
 * visible, and as the test for folding back to nothing. hiddenFieldCount checks each catalogue
 * entry through isFieldVisible. Encoding nothing gives nothing, which parseVisibleFields reads
 * back as every field visible.
 */
#include "domain/members/visible_fields.h"

#include <nlohmann/json.hpp>

namespace tavrel {

const QList<MemberCardField>& memberCardFields()
{
    // Built once on first use and returned by reference. Each section value is one of the four
    // keys of memberCardSections. The list order is the card order, and it is the order
    // withFieldVisible starts from.
    static const QList<MemberCardField> fields{
        {QStringLiteral("street"), QStringLiteral("Straße / Ort"), QStringLiteral("personal")},
        {QStringLiteral("state"), QStringLiteral("Bundesland"), QStringLiteral("personal")},
        {QStringLiteral("birthDate"), QStringLiteral("Geburtsdatum"), QStringLiteral("personal")},
        {QStringLiteral("gender"), QStringLiteral("Geschlecht"), QStringLiteral("personal")},
        {QStringLiteral("famRs"), QStringLiteral("Familienrechtsschutz"), QStringLiteral("personal")},
        {QStringLiteral("qlvAppId"), QStringLiteral("QLV App ID"), QStringLiteral("personal")},
        {QStringLiteral("mobilePrivate"), QStringLiteral("Handy"), QStringLiteral("contact")},
        {QStringLiteral("phonePrivate"), QStringLiteral("Telefon"), QStringLiteral("contact")},
        {QStringLiteral("emailPrivate"), QStringLiteral("E-Mail (privat)"), QStringLiteral("contact")},
        {QStringLiteral("emailAih"), QStringLiteral("AIH-E-Mail"), QStringLiteral("contact")},
        {QStringLiteral("company1"), QStringLiteral("Unternehmen"), QStringLiteral("company")},
        {QStringLiteral("location1"), QStringLiteral("Betriebsstandort"), QStringLiteral("company")},
        {QStringLiteral("preferredLocation"), QStringLiteral("Wahlbetrieb"), QStringLiteral("company")},
        {QStringLiteral("workLocation"), QStringLiteral("Arbeitsort"), QStringLiteral("company")},
        {QStringLiteral("activity"), QStringLiteral("Berufsbezeichnung"), QStringLiteral("company")},
        {QStringLiteral("entryDate"), QStringLiteral("Eintrittsdatum"), QStringLiteral("membership")},
        {QStringLiteral("exitDate"), QStringLiteral("Austrittsdatum"), QStringLiteral("membership")},
        {QStringLiteral("mteSince"), QStringLiteral("MTE-Datum"), QStringLiteral("membership")},
        {QStringLiteral("contributionGroup"), QStringLiteral("Beitragsgruppe"), QStringLiteral("membership")},
        {QStringLiteral("recruiter"), QStringLiteral("Werber"), QStringLiteral("membership")},
        {QStringLiteral("ogName"), QStringLiteral("Ortsgruppe (WB)"), QStringLiteral("membership")},
        {QStringLiteral("status"), QStringLiteral("Status"), QStringLiteral("membership")},
    };
    return fields;
}

const QList<MemberCardSection>& memberCardSections()
{
    static const QList<MemberCardSection> sections{
        {QStringLiteral("personal"), QStringLiteral("Persönliche Daten")},
        {QStringLiteral("contact"), QStringLiteral("Kommunikation")},
        {QStringLiteral("company"), QStringLiteral("Betrieb und Beruf")},
        {QStringLiteral("membership"), QStringLiteral("Mitgliedschaft")},
    };
    return sections;
}

QStringList memberCardFieldKeys()
{
    QStringList keys;
    // A fresh list is built on every call, in catalogue order.
    for (const MemberCardField& field : memberCardFields())
        keys << field.key;
    return keys;
}

VisibleFields parseVisibleFields(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // With exceptions off (third argument false), malformed text yields a discarded value instead
    // of throwing, and the next check turns that into every field visible.
    const nlohmann::json value = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_array())
        return std::nullopt;
    QStringList keys;
    for (const auto& element : value) {
        // One non-text element rejects the whole choice, not just that element: ["street", 3]
        // gives every field visible.
        if (!element.is_string())
            return std::nullopt;
        const QString key = QString::fromStdString(element.get<std::string>());
        // Duplicates are dropped and the first position is kept: ["gender","state","gender"] reads
        // as ["gender","state"].
        if (!keys.contains(key))
            keys << key;
    }
    // An empty array gives an empty list, which hides all 22 fields, unlike an empty text, which
    // shows them all.
    return keys;
}

std::optional<QString> encodeVisibleFields(const VisibleFields& fields)
{
    if (!fields)
        return std::nullopt;
    nlohmann::json array = nlohmann::json::array();
    for (const QString& key : *fields)
        array.push_back(key.toStdString());
    return QString::fromStdString(array.dump());
}

VisibleFields withFieldVisible(const VisibleFields& fields, const QString& key, bool visible)
{
    // Every field visible is first expanded to the full catalogue, so hiding one field from
    // nothing yields the other 21 keys.
    QStringList keys = fields ? *fields : memberCardFieldKeys();
    // Showing a key that is already listed changes nothing; hiding removes every copy of the key.
    if (visible && !keys.contains(key))
        keys << key;
    else if (!visible)
        keys.removeAll(key);
    // Folds back to nothing only when every catalogue key is present. Unknown keys in the list
    // don't prevent that, and they are dropped with it.
    for (const QString& field : memberCardFieldKeys())
        if (!keys.contains(field))
            return keys;
    return std::nullopt;
}

int hiddenFieldCount(const VisibleFields& fields)
{
    // Only catalogue fields are counted, so unknown keys never count and the result lies in 0..22.
    int hidden = 0;
    for (const MemberCardField& field : memberCardFields())
        if (!isFieldVisible(fields, field.key))
            ++hidden;
    return hidden;
}

} // namespace tavrel
