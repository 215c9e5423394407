#pragma once

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/members_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel {

// What a list hands to the member export.
struct MemberExportRequest {
    std::optional<QList<MemberData>> members; // none: every active member of the active mode
    QString filenameBase;
    std::optional<QString> title; // none: "OG Liste Export" or "WB Liste Export"
    QStringList presetFilters;
};

QString memberExportTitle(const MemberExportRequest& request, DataMode mode);

// Opens the member export over the screen of `from`. Until the export screen is built, a
// page with its title says that it is not available yet.
void openMemberExport(QWidget* from, state::ProviderContainer& container, const MemberExportRequest& request);

} // namespace tavrel
