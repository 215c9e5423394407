#include "domain/members/custom_field_rules.h"

namespace tavrel {

namespace {

bool contains(const QList<CustomFieldChoice>& choices, const QString& stored)
{
    for (const CustomFieldChoice& choice : choices)
        if (choice.stored == stored)
            return true;
    return false;
}

std::optional<QString> tooLong(const QString& text, const QString& what)
{
    if (text.size() <= kMaxCustomFieldNameLength)
        return std::nullopt;
    return QStringLiteral("%1 darf höchstens %2 Zeichen lang sein.").arg(what).arg(kMaxCustomFieldNameLength);
}

} // namespace

const QList<CustomFieldChoice>& customFieldTypes()
{
    static const QList<CustomFieldChoice> types{{QStringLiteral("text"), QStringLiteral("Text")},
                                                {QStringLiteral("number"), QStringLiteral("Zahl")},
                                                {QStringLiteral("date"), QStringLiteral("Datum")},
                                                {QStringLiteral("boolean"), QStringLiteral("Ja/Nein")}};
    return types;
}

const QList<CustomFieldChoice>& customFieldModes()
{
    static const QList<CustomFieldChoice> modes{{QStringLiteral("both"), QStringLiteral("Beide")},
                                                {QStringLiteral("og"), QStringLiteral("OG")},
                                                {QStringLiteral("lf"), QStringLiteral("WB")}};
    return modes;
}

bool isCustomFieldType(const QString& stored)
{
    return contains(customFieldTypes(), stored);
}

bool isCustomFieldMode(const QString& stored)
{
    return contains(customFieldModes(), stored);
}

std::optional<QString> customFieldNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte einen Feldnamen eingeben.");
    return tooLong(name, QStringLiteral("Der Feldname"));
}

std::optional<QString> importColumnNameProblem(const QString& name)
{
    return tooLong(name, QStringLiteral("Der Import-Spaltenname"));
}

} // namespace tavrel
