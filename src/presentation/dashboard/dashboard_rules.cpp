/*
 * Pure functions that turn the data mode, the import mode and the stored layout into what the
 * dashboard shows. isTileVisible decides whether a tile exists at all. sectionTiles filters a
 * section's tiles by that rule and, if asked, by hiding. The two block tests build on
 * sectionTiles, and blocksWhere applies either one over the layout's block order, which gives
 * shownBlocks for the normal view and availableBlocks for customisation. The remaining functions
 * derive texts: the title, the section titles, the label of the enabled-mode choice and the lines
 * of the menu header.
 */
#include "presentation/dashboard/dashboard_rules.h"

#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"

namespace tavrel {

namespace {

// These tiles exist only while isWbMode is false; isTileVisible answers for them before any
// import-mode rule is checked.
bool isOnlyLocalGroupTile(const QString& tile)
{
    static const QStringList ids = {QStringLiteral("auditors"), QStringLiteral("strike_leaders"),
                                    QStringLiteral("senioren"), QStringLiteral("beamte")};
    return ids.contains(tile);
}

} // namespace

QString productName(DataMode mode)
{
    return isWbMode(mode) ? QStringLiteral("Pellix") : QStringLiteral("Tavrel");
}

QString dashboardTitle(DataMode mode, const std::optional<SettingsData>& settings)
{
    if (!settings)
        return productName(mode);
    // Only a missing value falls back: a stored empty text leaves the prefix alone.
    if (isWbMode(mode))
        return settings->lfWahlbetrieb ? QStringLiteral("Pellix: ") + *settings->lfWahlbetrieb
                                       : productName(mode);
    // Outside the WB mode only ogName is read; a present value, even an empty one, gets the
    // prefix.
    return settings->ogName ? QStringLiteral("Ortsgruppe ") + *settings->ogName : productName(mode);
}

ImportMode importModeOf(const std::optional<SettingsData>& settings)
{
    return settings ? importModeFromStored(settings->importMode) : ImportMode::csv;
}

// For example, "exits" in the local-group mode with a workbook import gives false, because !og is
// false and the import mode is workbook; in the WB mode it is always true. "new_entries" is false
// in the WB mode whatever the import mode. Any id not named here, an unknown one as well, is true.
bool isTileVisible(const QString& tile, DataMode mode, ImportMode importMode)
{
    const bool og = !isWbMode(mode);
    if (isOnlyLocalGroupTile(tile))
        return og;
    if (tile == QLatin1String("new_entries") || tile == QLatin1String("og_changes"))
        return og && importMode != ImportMode::workbook;
    if (tile == QLatin1String("exits"))
        return !og || importMode != ImportMode::workbook;
    return true;
}

QStringList sectionTiles(const DashboardLayout& layout, const QString& section, DataMode mode,
                         ImportMode importMode, bool includeHidden)
{
    QStringList tiles;
    // The layout's tile order is kept; a tile must exist in the mode, and when includeHidden is
    // false it must also not be hidden.
    for (const QString& tile : layout.tilesOf(section))
        if (isTileVisible(tile, mode, importMode) && (includeHidden || !layout.isHidden(tile)))
            tiles.append(tile);
    return tiles;
}

bool isBlockShown(const DashboardLayout& layout, const QString& block, DataMode mode,
                  ImportMode importMode)
{
    // A card depends only on its own hidden flag; the mode plays no part for it.
    if (!isSectionBlock(block))
        return !layout.isHidden(block);
    // The section's own hidden flag is not read: the section shows while at least one of its tiles
    // both exists in the mode and is not hidden.
    return !sectionTiles(layout, block, mode, importMode, false).isEmpty();
}

bool isBlockAvailable(const DashboardLayout& layout, const QString& block, DataMode mode,
                      ImportMode importMode)
{
    if (!isSectionBlock(block))
        return true;
    // Hidden tiles count here, so a section whose tiles are all hidden is still offered in
    // customisation, where they can be shown again.
    return !sectionTiles(layout, block, mode, importMode, true).isEmpty();
}

namespace {

using BlockTest = bool (*)(const DashboardLayout&, const QString&, DataMode, ImportMode);

// Runs one block test over layout.blocks and keeps the blocks that pass, in the layout's order.
QStringList blocksWhere(BlockTest test, const DashboardLayout& layout, DataMode mode, ImportMode importMode)
{
    QStringList blocks;
    for (const QString& block : layout.blocks)
        if (test(layout, block, mode, importMode))
            blocks.append(block);
    return blocks;
}

} // namespace

QStringList shownBlocks(const DashboardLayout& layout, DataMode mode, ImportMode importMode)
{
    return blocksWhere(&isBlockShown, layout, mode, importMode);
}

QStringList availableBlocks(const DashboardLayout& layout, DataMode mode, ImportMode importMode)
{
    return blocksWhere(&isBlockAvailable, layout, mode, importMode);
}

QString sectionTitle(const QString& section, DataMode mode)
{
    const bool wb = isWbMode(mode);
    if (section == QLatin1String("section_vorstand"))
        return wb ? QStringLiteral("Fraktion") : QStringLiteral("Vorstandsverwaltung");
    if (section == QLatin1String("section_mitglieder"))
        return QStringLiteral("Mitgliederverwaltung");
    if (section == QLatin1String("section_kommunikation"))
        return QStringLiteral("Kommunikation");
    if (section == QLatin1String("section_bewegungen"))
        return wb ? QStringLiteral("Austritte") : QStringLiteral("Ortsgruppenbewegungen");
    // Any section id not listed gives an empty title.
    return QString();
}

bool sectionCarriesCounts(const QString& section)
{
    // Every section except the member section shows counts, and so does any unknown id.
    return section != QLatin1String("section_mitglieder");
}

QString enabledModesLabel(const QString& enabledModes)
{
    if (enabledModes == QLatin1String("og_only"))
        return QStringLiteral("Nur Ortsgruppe");
    if (enabledModes == QLatin1String("lf_only"))
        return QStringLiteral("Nur Wahlbetrieb");
    // Any value other than the two named ones gets the label for both modes.
    return QStringLiteral("OG und WB");
}

QString breakableGroupName(const QString& name)
{
    // The copy is needed because QString::replace changes the string in place; for example
    // "Nord/Süd" becomes "Nord/", a zero-width space, then "Süd".
    QString result = name;
    return result.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

QString dataStatusDate(const QDateTime& importDate)
{
    // The format gives the month as two digits with a leading zero, then the last two digits of
    // the year.
    return QStringLiteral("Stand: ") + importDate.toString(QStringLiteral("MM/yy"));
}

} // namespace tavrel
