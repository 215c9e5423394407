#pragma once

#include <QString>

namespace tavrel::platform {

// Shows saved files and folders in the system's programs.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Opens a file with the system's handler for its type.
    virtual bool openFile(const QString& path) = 0;
    // Starts the system's program for showing a folder, without waiting for it.
    virtual bool showFolder(const QString& path) = 0;
};

class DesktopFileOpener final : public FileOpener {
public:
    bool openFile(const QString& path) override;
    bool showFolder(const QString& path) override;
};

} // namespace tavrel::platform
