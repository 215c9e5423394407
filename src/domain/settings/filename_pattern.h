#pragma once

// The file-name pattern of the master-data import as the officer edits it: only the
// ending after the local group's name, shown as typed and stored escaped inside the
// regular expression "^(\d{8})_(.+)<ending>$" (date, then the group's name).

#include <QString>

#include <optional>

namespace tavrel {

// The ending shown while no other can be read from the pattern.
QString defaultFilenameSuffix();

// The expression for an ending: every character that means something in a regular
// expression is escaped, so the ending matches literally. An empty ending gives
// "^(\d{8})_(.+)$" (any name after the date).
QString filenamePatternForSuffix(const QString& suffix);

// The ending a pattern expects: what stands between "(.+)" and the last "$", unescaped
// when it is escaped literal text (so that filenamePatternForSuffix gives the pattern
// back), else as stored ("_v\d+"). A pattern without "_(.+)" or without "$" after it
// shows the default ending.
QString filenameSuffixOfPattern(const QString& pattern);

// The name of a master-data file as `pattern` expects it, for the officer to read:
// "yyyymmdd_ogname", the ending, ".csv".
QString expectedFileName(const QString& pattern);

// Why a stored pattern cannot read file names (German), or nothing: it is no valid
// regular expression, or it lacks the two groups for the date and the name.
std::optional<QString> filenamePatternProblem(const QString& pattern);

} // namespace tavrel
