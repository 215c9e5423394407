#pragma once

// What a long export tells while it is built, and how it learns that the user stopped
// it. The exporters run on a worker; the screen that started them watches the task.

namespace tavrel {

namespace pdf {
struct LayoutReport;
}

class ExportTask {
public:
    virtual ~ExportTask() = default;

    // How far the export got, from 0 to 1.
    virtual void progress(double fraction) { (void)fraction; }
    // Throws jobs::JobCancelled once the user has stopped the export.
    virtual void throwIfCancelled() const {}
    // Where a PDF export puts what the writer placed (pages, texts, fields); none when
    // nobody asks.
    virtual pdf::LayoutReport* layoutReport() { return nullptr; }

    // A task nobody watches and nobody stops.
    static ExportTask& unwatched()
    {
        static ExportTask task;
        return task;
    }
};

} // namespace tavrel
