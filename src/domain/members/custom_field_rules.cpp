/*
 * Decides what a custom field definition may hold and reports why a value is refused. The type and
 * mode lists are built once and returned by reference. The is… checks look a stored value up in
 * those lists. The name checks run through textRuleProblem, allowing one line of at most
 * kMaxCustomFieldNameLength characters, and the count check allows another definition only below
 * kMaxCustomFields.
 */
#include "domain/members/custom_field_rules.h"

#include "core/utils/german_text.h"
#include "domain/common/text_rules.h"

namespace tavrel {

namespace {

// Only `stored` is compared, exactly and case-sensitively, so "text" is a type while its label
// "Text" is not.
bool contains(const QList<CustomFieldChoice>& choices, const QString& stored)
{
    for (const CustomFieldChoice& choice : choices)
        if (choice.stored == stored)
            return true;
    return false;
}

// A name of one line, as long as the name field takes.
std::optional<QString> customFieldTextProblem(const QString& text, const QString& what)
{
    return textRuleProblem(text, {what, TextLines::one, kMaxCustomFieldNameLength});
}

} // namespace

const QList<CustomFieldChoice>& customFieldTypes()
{
    // Built once, on the first call, so the returned reference stays valid for the whole program.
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
    // Checked first so that a blank name gets its own message. An import column name skips this
    // check because an empty one is stored as none.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte einen Feldnamen eingeben.");
    return customFieldTextProblem(name, QStringLiteral("Der Feldname"));
}

std::optional<QString> importColumnNameProblem(const QString& name)
{
    return customFieldTextProblem(name, QStringLiteral("Der Import-Spaltenname"));
}

std::optional<QString> customFieldCountProblem(qint64 existing)
{
    // With 999 definitions another may still be added; at 1000 or more the message is returned.
    if (existing < kMaxCustomFields)
        return std::nullopt;
    return QStringLiteral("Es gibt bereits %1 eigene Felder, mehr können nicht angelegt werden. Bitte zuerst ein "
                          "Feld löschen.")
        .arg(germanCount(kMaxCustomFields));
}

} // namespace tavrel
