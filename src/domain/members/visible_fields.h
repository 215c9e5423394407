#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// A stored choice of member-card fields: nothing means every field is visible,
// otherwise the keys in their stored order, each once.
using VisibleFields = std::optional<QStringList>;

// Reads a stored choice (a JSON array of texts). Nothing, an empty text or anything
// that is not an array of texts means every field is visible.
VisibleFields parseVisibleFields(const std::optional<QString>& stored);

inline bool isFieldVisible(const VisibleFields& fields, const QString& key)
{
    return !fields || fields->contains(key);
}

} // namespace tavrel
