#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// A stored choice of member-card fields: nothing means every field is visible,
// otherwise the keys in their stored order, each once.
using VisibleFields = std::optional<QStringList>;

// One of the member card's built-in fields that the officer can hide: its key (a member
// field, or "street" for street and town, "recruiter" for both recruiter names, "status"
// for the membership status), its German label and the key of its section.
struct MemberCardField {
    QString key;
    QString label;
    QString section;
};

// A section of the member card, in display order.
struct MemberCardSection {
    QString key; // "personal", "contact", "company", "membership"
    QString label;
};

// The 22 built-in fields in card order.
const QList<MemberCardField>& memberCardFields();
const QList<MemberCardSection>& memberCardSections();
QStringList memberCardFieldKeys();

// Reads a stored choice (a JSON array of texts). Nothing, an empty text or anything
// that is not an array of texts means every field is visible.
VisibleFields parseVisibleFields(const std::optional<QString>& stored);

// The stored form of a choice: nothing (every field visible) or a compact JSON array of
// the keys in order.
std::optional<QString> encodeVisibleFields(const VisibleFields& fields);

inline bool isFieldVisible(const VisibleFields& fields, const QString& key)
{
    return !fields || fields->contains(key);
}

// The choice after showing or hiding one field. A field shown again goes to the end of
// the list; keys the card does not know stay where they are. When all 22 fields are
// visible the choice becomes "every field visible" again.
VisibleFields withFieldVisible(const VisibleFields& fields, const QString& key, bool visible);

// How many of the 22 fields the choice hides.
int hiddenFieldCount(const VisibleFields& fields);

} // namespace tavrel
