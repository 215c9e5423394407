#pragma once

// The configuration backup of the settings screen: "Exportieren" (options, then the file
// written where the officer chooses) and "Importieren" (file, preview and options, the
// committees compared and a strategy asked when they differ, then the import). Reading,
// checking and writing run on the job runner; the window only shows the dialogs and
// the outcome.

#include "core/state/provider.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrel {

namespace jobs {
class JobRunner;
}
struct ConfigFile;
struct ConfigImportResult;

class ConfigTransfer : public QObject {
    Q_OBJECT
public:
    // `screen` shows the dialogs and notices.
    ConfigTransfer(QWidget* screen, state::ProviderContainer& container);

    void exportConfig();
    void importConfig();
    bool isBusy() const { return m_busy; }
    // Disabled while an export or import runs.
    void guard(QWidget* control);

Q_SIGNALS:
    // After an import wrote the file's values.
    void imported();

private:
    void setBusy(bool busy);
    void continueImport(const std::shared_ptr<const ConfigFile>& file);
    void finishImport(const ConfigImportResult& result);
    bool mounted() const;

    QWidget* m_screen;
    state::ProviderContainer& m_container;
    jobs::JobRunner* m_runner;
    QList<QPointer<QWidget>> m_controls;
    bool m_busy = false;
};

} // namespace tavrel
