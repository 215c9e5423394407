#pragma once

#include <QString>
#include <QStringList>

namespace tavrel {

// Plain text order: UTF-16 code units compared one by one, case-sensitive, without any
// locale rules (upper-case before lower-case, umlauts after "z").
bool plainTextLess(const QString& a, const QString& b);

// A sorted copy in plain text order.
QStringList sortedPlain(QStringList texts);

} // namespace tavrel
