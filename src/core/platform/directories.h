#pragma once

#include <QString>

#include <optional>

namespace tavrel::platform {

// The standard places the program uses.
class Directories {
public:
    virtual ~Directories() = default;
    // Where the database lives (the "application documents folder"); created on demand.
    virtual QString documentsDir() = 0;
    // Where SQLite and exports put temporary files.
    virtual QString tempDir() = 0;
    // The user's downloads folder; falls back to HOME/Downloads.
    virtual QString downloadsDir() = 0;
    // Sets the permission bits of a file or folder (chmod; the program narrows its data
    // folder's at start). Nothing when done, else the German reason the system refused
    // (another owner, a read-only file system).
    virtual std::optional<QString> setMode(const QString& path, unsigned mode);
};

// ~/.local/share/Tavrel (XDG_DATA_HOME overrides; created readable by the user alone),
// the system temporary folder and the XDG downloads folder.
class StandardDirectories final : public Directories {
public:
    QString documentsDir() override;
    QString tempDir() override;
    QString downloadsDir() override;
};

// Fixed folders below a root, for tests and tools.
class FixedDirectories final : public Directories {
public:
    explicit FixedDirectories(QString root);
    QString documentsDir() override;
    QString tempDir() override;
    QString downloadsDir() override;

private:
    QString sub(const QString& name);
    QString m_root;
};

} // namespace tavrel::platform
