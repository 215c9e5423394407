/*
 * Runs the jubilee card's export. It shows the format dialog first and, for Formblatt 21, the head
 * dialog next. It then builds an ExportJob whose build function calls the matching ExportService
 * method on a worker through runExport.
 */
#include "presentation/export/jubilee_export.h"

#include "core/clock.h"
#include "data/database/tables/settings_table.h"
#include "domain/export/export_filename.h"
#include "domain/export/export_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/export/export_format_dialog.h"
#include "presentation/export/export_run.h"
#include "presentation/export/formblatt21_dialog.h"
#include "presentation/export/providers/export_providers.h"

#include <QPointer>

namespace tavrel {

void exportJubilees(QWidget* screen, state::ProviderContainer& container)
{
    // The dialogs are modal, so the screen may be destroyed while one of them is open; the guarded
    // pointer is checked after each one.
    const QPointer<QWidget> shown(screen);
    const std::optional<ExportFormat> format =
        showExportFormatDialog(screen, QStringLiteral("Jubilare exportieren"), true);
    if (!format || !shown)
        return;
    // The lists follow the mode the card shows, not always the local group's.
    const DataMode mode = container.read(activeViewProvider);
    // The year is read once and captured by value, so the list and the file name always carry the
    // same year.
    const int year = defaultClock().today().year();
    const QString yearText = QString::number(year);
    const std::shared_ptr<ExportService> service = container.read(exportServiceProvider);
    ExportJob job;
    switch (*format) {
    case ExportFormat::excel:
        job.workbook = true;
        job.fileName = buildExportFilename(QStringLiteral("xlsx"), QStringLiteral("jubilare"), std::nullopt, {yearText});
        job.build = [service, year, mode](ExportTask& task) { return service->exportJubileesToExcel(year, mode, task); };
        break;
    case ExportFormat::pdf:
        job.fileName = buildExportFilename(QStringLiteral("pdf"), QStringLiteral("jubilare"), std::nullopt, {yearText});
        job.build = [service, year, mode](ExportTask& task) { return service->exportJubileesToPdf(year, mode, task); };
        break;
    case ExportFormat::formblatt: {
        std::optional<QString> ogName;
        if (const auto settings = container.read(settingsProvider); settings.hasValue())
            ogName = settings.value().ogName;
        // The head dialog starts from the period held by the jubilee date range provider.
        const JubileeDateRange range = container.read(jubileeDateRangeProvider);
        const std::optional<Formblatt21ExportResult> head = showFormblatt21Dialog(screen, range.from, ogName, range.to);
        if (!head || !shown)
            return;
        // The build function captures this request by value, because it runs on a worker after the
        // dialog has been destroyed.
        const Formblatt21Request request{head->bezirk, head->from, head->ortsgruppe, head->to, mode};
        job.fileName = buildExportFilename(QStringLiteral("pdf"), QStringLiteral("formblatt21_ehrennadeln"),
                                           std::nullopt, {yearText});
        job.build = [service, request](ExportTask& task) { return service->exportFormblatt21Pdf(request, task); };
        break;
    }
    }
    // No finished callback is passed here; the outcome is told only by the notice.
    runExport(screen, service, std::move(job));
}

} // namespace tavrel
