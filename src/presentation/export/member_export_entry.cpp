/*
 * Pushes a placeholder page for the member export onto the navigator. The page carries the
 * export's title and, in WB mode, the accent colour.
 */
#include "presentation/export/member_export_entry.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/common/placeholder_page.h"

namespace tavrel {

QString memberExportTitle(const MemberExportRequest& request, DataMode mode)
{
    if (request.title)
        return *request.title;
    // Without a title of its own, the mode picks one: WB mode gives "WB Liste Export" and any
    // other mode gives "OG Liste Export".
    return (isWbMode(mode) ? QStringLiteral("WB") : QStringLiteral("OG")) + QStringLiteral(" Liste Export");
}

void openMemberExport(QWidget* from, state::ProviderContainer& container, const MemberExportRequest& request)
{
    Navigator* navigator = Navigator::of(from);
    // When there is no navigator above from, nothing opens.
    if (!navigator)
        return;
    const DataMode mode = container.read(activeViewProvider);
    navigator->push(new PlaceholderPage(memberExportTitle(request, mode),
                                        isWbMode(mode) ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt));
}

} // namespace tavrel
