#pragma once

// What a custom field definition may hold, as its dialog offers it: the four data types,
// the three views, and a name of one line that is neither blank nor longer than the name
// field. The dialog, the field service and the configuration import all hold a
// definition to these rules.

#include <QList>
#include <QString>

#include <optional>

namespace tavrel {

// A stored value of a definition's type or mode with its German label.
struct CustomFieldChoice {
    QString stored;
    QString label;
};

// "text", "number", "date", "boolean", in the dialog's order.
const QList<CustomFieldChoice>& customFieldTypes();
// "both", "og", "lf", in the dialog's order.
const QList<CustomFieldChoice>& customFieldModes();

bool isCustomFieldType(const QString& stored);
bool isCustomFieldMode(const QString& stored);

// The longest field name and import column name; the dialog's fields stop there.
inline constexpr int kMaxCustomFieldNameLength = 100;
// The most definitions that exist at once: a configuration backup carries no more, so
// the field service creates no more.
inline constexpr int kMaxCustomFields = 1'000;

// Why a field name (as stored: without leading and trailing blanks) may not be stored,
// in German, or nothing.
std::optional<QString> customFieldNameProblem(const QString& name);
// The same for the optional import column name; an empty one is stored as none.
std::optional<QString> importColumnNameProblem(const QString& name);
// Why no definition may be added to `existing` ones (German), or nothing.
std::optional<QString> customFieldCountProblem(qint64 existing);

} // namespace tavrel
