#pragma once

// The data folder holds the members' addresses, birth dates, phone numbers and union
// data: it and every file of member data the program writes there belong to the user
// alone (folders 0700, files 0600), whatever the umask. Files the officer saves through
// the save dialog are not of these: where they go, and who may read them, is the
// officer's choice.

#include <QString>
#include <QStringList>

namespace tavrel::platform {

class Directories;

// Modes of what holds member data: read and written by its owner alone.
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Creates the folder with mode 0700, and every missing folder above it 0700 too (as the
// XDG base directories ask of a folder a program creates); folders that exist keep
// their modes. False when the folder is not there afterwards.
bool createPrivateFolder(const QString& path);

// Creates the file empty with mode 0600 when nothing is at the path yet; what exists is
// left alone. False when the file could not be created (the caller's own opening then
// says why).
bool createPrivateFile(const QString& path);

// The folder beside the database where contacts are written as vCards before they are
// handed to the address book program.
QString contactsFolder(const QString& dataFolder);

// At start: takes the group's and others' access away from the data folder, from those
// of `fileNames` in it that exist, and from its contacts folder and the files in it,
// where they have any; nothing else is touched (other files, links, subfolders). The
// modes are changed through `directories`. Returns the German warning for what could
// not be narrowed (empty when all is private): the program goes on.
QString narrowDataFolder(Directories& directories, const QString& folder, const QStringList& fileNames);

} // namespace tavrel::platform
