#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel::platform {

// One entry of a dialog's type filter, e.g. {"CSV-Dateien", {"csv"}}.
struct FileFilter {
    QString label;
    QStringList extensions; // without dots

    QString toQtFilter() const;
    bool operator==(const FileFilter&) const = default;
};

struct OpenedFile {
    QString name;  // file name without folder
    QString path;  // full path
    QByteArray bytes;
};

// Open and save dialogs. The answers are nothing when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Lets the user pick a file and returns its whole contents. Throws AppException
    // when the chosen file cannot be read.
    virtual std::optional<OpenedFile> openFile(QWidget* parent, const QString& title,
                                               const QList<FileFilter>& filters) = 0;

    // The open dialog alone: the path of the chosen file, which the caller reads (off
    // the window's thread, with limits of its own).
    virtual std::optional<QString> pickOpenPath(QWidget* parent, const QString& title,
                                                const QList<FileFilter>& filters) = 0;

    // The save dialog alone: the path the user chose. A name typed without extension
    // gets the first extension of the first filter from the dialog itself. It does not
    // ask about replacing an existing file: chooseSavePath does.
    virtual std::optional<QString> pickSavePath(QWidget* parent, const QString& title,
                                                const QString& suggestedName,
                                                const QList<FileFilter>& filters) = 0;

    // Lets the user choose where to save; the caller writes the file. The path ends
    // with an extension of the first filter (added when missing), and when a file of
    // that exact name exists the user has agreed to replace it; declining opens the
    // dialog again. A suggested bare name is proposed in the folder of the last file
    // saved (rememberSavedFile), so that several files in a row go to one place.
    std::optional<QString> chooseSavePath(QWidget* parent, const QString& title,
                                          const QString& suggestedName,
                                          const QList<FileFilter>& filters);
    // Notes that a file chosen in the save dialog was written at `path`; the next save
    // dialog opens in its folder. Kept while the program runs, never stored.
    void rememberSavedFile(const QString& path);

    // Lets the user choose where to save and writes the given bytes there. Returns the
    // path written. Throws AppException when writing fails.
    std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                    const QString& suggestedName,
                                    const QList<FileFilter>& filters, const QByteArray& bytes);

private:
    QString m_lastSaveFolder;
};

// Reads a whole file, throwing AppException with a German message on failure.
OpenedFile readWholeFile(const QString& path);
// Who may read a file the program writes: as usual (the umask decides, or the modes of
// the file it replaces), or its owner alone (member data the program keeps for itself).
enum class FileAccess { usual, ownerOnly };
// Writes a whole file atomically, throwing AppException with a German message on failure.
void writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::usual);

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<OpenedFile> openFile(QWidget* parent, const QString& title,
                                       const QList<FileFilter>& filters) override;
    std::optional<QString> pickOpenPath(QWidget* parent, const QString& title,
                                        const QList<FileFilter>& filters) override;
    std::optional<QString> pickSavePath(QWidget* parent, const QString& title,
                                        const QString& suggestedName,
                                        const QList<FileFilter>& filters) override;
};

} // namespace tavrel::platform
