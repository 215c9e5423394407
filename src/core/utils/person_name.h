#pragma once

#include <QString>

namespace tavrel {

// A person's name as the screens show it. A missing part leaves no stray separator:
// "Meyer" rather than "Meyer," or " Meyer".

// "Anna Meyer".
QString nameFirstLast(const QString& firstName, const QString& lastName);

// "Meyer, Anna", the form of sorted lists.
QString nameLastFirst(const QString& lastName, const QString& firstName);

} // namespace tavrel
