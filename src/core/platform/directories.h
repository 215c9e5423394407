#pragma once

#include <QString>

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
};

// ~/.local/share/Tavrel (XDG_DATA_HOME overrides), the system temporary folder and the
// XDG downloads folder.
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
