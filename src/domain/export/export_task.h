#pragma once

// What a long export tells while it is built, and how it learns that the user stopped
// it. The exporters run on a worker; the screen that started them watches the task.

namespace tavrel {

class ExportTask {
public:
    virtual ~ExportTask() = default;

    // How far the export got, from 0 to 1.
    virtual void progress(double fraction) { (void)fraction; }
    // Throws jobs::JobCancelled once the user has stopped the export.
    virtual void throwIfCancelled() const {}

    // A task nobody watches and nobody stops.
    static ExportTask& unwatched()
    {
        static ExportTask task;
        return task;
    }
};

} // namespace tavrel
