/*
 * Keeps the dashboard's arrangement (block order, tile order per section, hidden ids) as compact
 * JSON text in the settings row's dashboardLayout field. That text is either one bare layout
 * object, the older form recognised by a "blocks" key, or an object keyed by each data mode's
 * stored text with one layout per mode. parseForMode reads one mode's entry and merged lays it
 * over the defaults; encodeForMode rewrites only one mode's entry. DashboardLayoutNotifier holds
 * the merged state and reads and writes through its Store; each edit replaces the state, runs the
 * change callback, then writes the text.
 */
#include "domain/dashboard/dashboard_layout.h"

#include "data/database/tables/settings_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tavrel {

using LayoutJson = nlohmann::ordered_json;

// The default top-level order; the four "section_" ids are the sections whose tiles kDefaultTiles
// lists.
const QStringList kDefaultBlocks = {
    QStringLiteral("card_birthdays"),     QStringLiteral("card_jubilees"),
    QStringLiteral("section_vorstand"),   QStringLiteral("section_mitglieder"),
    QStringLiteral("section_kommunikation"), QStringLiteral("section_bewegungen"),
};

const DashboardTiles kDefaultTiles = {
    {QStringLiteral("section_vorstand"),
     {QStringLiteral("board"), QStringLiteral("auditors"), QStringLiteral("strike_leaders")}},
    {QStringLiteral("section_mitglieder"),
     {QStringLiteral("members"), QStringLiteral("youth"), QStringLiteral("sbv"), QStringLiteral("senioren"),
      QStringLiteral("beamte"), QStringLiteral("frauenvertretung")}},
    {QStringLiteral("section_kommunikation"),
     {QStringLiteral("group_email"), QStringLiteral("phone_list"), QStringLiteral("familienrs"),
      QStringLiteral("outdated_data")}},
    {QStringLiteral("section_bewegungen"),
     {QStringLiteral("new_entries"), QStringLiteral("og_changes"), QStringLiteral("exits")}},
};

const DashboardLayout kDefaultLayout{kDefaultBlocks, kDefaultTiles, {}};

// Every block and tile id; merged keeps a hidden id only when it appears here.
const QStringList kKnownIds = [] {
    QStringList ids = kDefaultBlocks;
    for (const SectionTiles& section : kDefaultTiles)
        ids += section.tiles;
    return ids;
}();

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A JSON array whose elements are all texts, as a list; none otherwise.
std::optional<QStringList> textList(const LayoutJson& value)
{
    // One non-text element rejects the whole list, and through readLayout the whole layout.
    if (!value.is_array())
        return std::nullopt;
    QStringList list;
    for (const LayoutJson& element : value) {
        if (!element.is_string())
            return std::nullopt;
        list.append(QString::fromStdString(element.get<std::string>()));
    }
    return list;
}

QStringList withoutDuplicates(const QStringList& ids)
{
    QStringList unique;
    for (const QString& id : ids)
        if (!unique.contains(id))
            unique.append(id);
    return unique;
}

// A layout object: "blocks" and "tiles" are required, "hidden" may be missing or null.
std::optional<DashboardLayout> readLayout(const LayoutJson& object)
{
    const auto blocksIt = object.find("blocks");
    const auto tilesIt = object.find("tiles");
    // "blocks" and "tiles" must both exist and "tiles" must be an object; the type of "blocks" is
    // checked by textList below.
    if (blocksIt == object.end() || tilesIt == object.end() || !tilesIt->is_object())
        return std::nullopt;
    DashboardLayout layout;
    const std::optional<QStringList> blocks = textList(*blocksIt);
    if (!blocks)
        return std::nullopt;
    layout.blocks = *blocks;
    // ordered_json keeps the keys' order from the text, so sections come out in stored order.
    for (const auto& [section, value] : tilesIt->items()) {
        const std::optional<QStringList> tiles = textList(value);
        if (!tiles)
            return std::nullopt;
        layout.tiles.append({QString::fromStdString(section), *tiles});
    }
    const auto hiddenIt = object.find("hidden");
    if (hiddenIt != object.end() && !hiddenIt->is_null()) {
        const std::optional<QStringList> hidden = textList(*hiddenIt);
        if (!hidden)
            return std::nullopt;
        // Duplicates are dropped so that one removeOne in toggleHidden unhides an id completely.
        layout.hidden = withoutDuplicates(*hidden);
    }
    return layout;
}

LayoutJson textArray(const QStringList& list)
{
    LayoutJson array = LayoutJson::array();
    for (const QString& text : list)
        array.push_back(utf8(text));
    return array;
}

// "hidden" is always written, as an empty array when nothing is hidden, with keys in the order
// blocks, tiles, hidden.
LayoutJson layoutObject(const DashboardLayout& layout)
{
    LayoutJson tiles = LayoutJson::object();
    for (const SectionTiles& section : layout.tiles)
        tiles[utf8(section.section)] = textArray(section.tiles);
    LayoutJson object = LayoutJson::object();
    object["blocks"] = textArray(layout.blocks);
    object["tiles"] = std::move(tiles);
    object["hidden"] = textArray(layout.hidden);
    return object;
}

QString compact(const LayoutJson& json)
{
    // No whitespace; invalid UTF-8 is replaced instead of making dump throw.
    return QString::fromStdString(json.dump(-1, ' ', false, LayoutJson::error_handler_t::replace));
}

// The stored text as a JSON object; none when absent, empty, not JSON or no object.
std::optional<LayoutJson> storedObject(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // With exceptions off, a syntax error gives a discarded value instead of throwing.
    LayoutJson decoded = LayoutJson::parse(utf8(*stored), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return std::nullopt;
    return decoded;
}

bool isLegacyForm(const LayoutJson& object)
{
    return object.contains("blocks");
}

// The stored ids that are defaults, in stored order, then the missing defaults.
QStringList mergeWithDefaults(const QStringList& stored, const QStringList& defaults)
{
    QStringList result;
    for (const QString& id : stored)
        if (defaults.contains(id))
            result.append(id);
    for (const QString& id : defaults)
        if (!result.contains(id))
            result.append(id);
    return result;
}

} // namespace

bool isSectionBlock(const QString& id)
{
    for (const SectionTiles& section : kDefaultTiles)
        if (section.section == id)
            return true;
    return false;
}

DashboardLayout DashboardLayout::copyWith(std::optional<QStringList> newBlocks, std::optional<DashboardTiles> newTiles,
                                          std::optional<QStringList> newHidden) const
{
    DashboardLayout copy = *this;
    if (newBlocks)
        copy.blocks = std::move(*newBlocks);
    if (newTiles)
        copy.tiles = std::move(*newTiles);
    if (newHidden)
        copy.hidden = std::move(*newHidden);
    return copy;
}

QStringList DashboardLayout::tilesOf(const QString& section) const
{
    for (const SectionTiles& entry : tiles)
        if (entry.section == section)
            return entry.tiles;
    return {};
}

QString DashboardLayout::toJson() const
{
    return compact(layoutObject(*this));
}

std::optional<DashboardLayout> DashboardLayout::parseForMode(const std::optional<QString>& stored,
                                                             DataMode mode)
{
    const std::optional<LayoutJson> object = storedObject(stored);
    if (!object)
        return std::nullopt;
    // A bare layout serves every mode alike.
    if (isLegacyForm(*object))
        return readLayout(*object);
    // A missing or non-object entry for this mode gives none, which merged turns into the
    // defaults.
    const auto entry = object->find(utf8(mode.storedText()));
    if (entry == object->end() || !entry->is_object())
        return std::nullopt;
    return readLayout(*entry);
}

// Stricter than parseForMode: each key must be one of the two mode texts and each entry a readable
// layout. An empty object "{}" has no keys and therefore counts as readable.
bool DashboardLayout::readsWhole(const QString& stored)
{
    const std::optional<LayoutJson> object = storedObject(stored);
    if (!object)
        return false;
    if (isLegacyForm(*object))
        return readLayout(*object).has_value();
    for (const auto& [key, entry] : object->items()) {
        const QString mode = QString::fromStdString(key);
        if (mode != DataMode::localGroup.storedText() && mode != DataMode::electionUnit.storedText())
            return false;
        if (!entry.is_object() || !readLayout(entry))
            return false;
    }
    return true;
}

std::optional<QString> DashboardLayout::encodeForMode(const std::optional<QString>& stored, DataMode mode,
                                                      const std::optional<DashboardLayout>& layout)
{
    LayoutJson modes = LayoutJson::object();
    // Text that is absent or unreadable is dropped, so the result then holds only this mode's
    // entry.
    if (const std::optional<LayoutJson> object = storedObject(stored)) {
        if (isLegacyForm(*object)) {
            // The older form is copied under both modes first, so writing one mode leaves the
            // other with the layout it had.
            modes[utf8(DataMode::localGroup.storedText())] = *object;
            modes[utf8(DataMode::electionUnit.storedText())] = *object;
        } else {
            modes = *object;
        }
    }
    if (layout)
        modes[utf8(mode.storedText())] = layoutObject(*layout);
    else
        modes.erase(utf8(mode.storedText()));
    // With no mode left the result is none, so the settings column becomes null.
    if (modes.empty())
        return std::nullopt;
    return compact(modes);
}

// Tile sections are always the default ones in default order; stored sections that are not
// defaults are dropped.
DashboardLayout DashboardLayout::merged(const std::optional<DashboardLayout>& stored)
{
    if (!stored)
        return kDefaultLayout;
    DashboardLayout result;
    // Example of mergeWithDefaults: stored [b, x, a] over defaults [a, b, c] gives [b, a, c]; x is
    // unknown and c was missing.
    result.blocks = mergeWithDefaults(stored->blocks, kDefaultBlocks);
    for (const SectionTiles& section : kDefaultTiles)
        result.tiles.append({section.section, mergeWithDefaults(stored->tilesOf(section.section), section.tiles)});
    for (const QString& id : stored->hidden)
        if (kKnownIds.contains(id))
            result.hidden.append(id);
    return result;
}

// newIndex is an insertion position in the original list and may equal its size. Example: [a, b,
// c], 0 to 2: taking a leaves [b, c], insert at 1 gives [b, a, c]; 2 to 0 gives [c, a, b].
QStringList DashboardLayout::reordered(const QStringList& list, int oldIndex, int newIndex)
{
    // A move outside the list is no move.
    if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex > list.size())
        return list;
    QStringList result = list;
    const QString moved = result.takeAt(oldIndex);
    result.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, moved);
    return result;
}

// Writes the offered ids back into the positions they occupy in full, leaving ids not offered in
// place. Example: full [a, h, b, c], reordered [c, a, b] gives [c, h, a, b]. The bound on next
// stops at the end of reorderedIds when full repeats an id.
QStringList DashboardLayout::applyVisibleOrder(const QStringList& full, const QStringList& reorderedIds)
{
    QStringList result;
    result.reserve(full.size());
    qsizetype next = 0;
    for (const QString& id : full) {
        if (reorderedIds.contains(id) && next < reorderedIds.size())
            result.append(reorderedIds.at(next++));
        else
            result.append(id);
    }
    return result;
}

// --- DashboardLayoutNotifier --------------------------------------------------------

DashboardLayoutNotifier::Store DashboardLayoutNotifier::Store::settingsOf(std::shared_ptr<AppDatabase> database)
{
    // The writer sets only the dashboardLayout field of the change set and does not use the
    // failure callback, so an exception from updateSettings goes to the caller of store.
    return {[database] { return database->getSettings().dashboardLayout; },
            [database](const std::optional<QString>& text, const std::function<void(const QString&)>&) {
                SettingsChanges changes;
                changes.dashboardLayout = text;
                database->updateSettings(changes);
            }};
}

DashboardLayoutNotifier::DashboardLayoutNotifier(Store store, DataMode mode)
    : m_store(std::move(store)), m_mode(mode), m_state(kDefaultLayout)
{
    try {
        // The state is the default before this line, so a throw while reading or parsing leaves
        // the default arrangement.
        m_state = DashboardLayout::merged(DashboardLayout::parseForMode(m_store.read(), m_mode));
    } catch (const std::exception&) {
        // Without readable settings the dashboard keeps the default arrangement.
    }
}

void DashboardLayoutNotifier::setState(DashboardLayout layout)
{
    m_state = std::move(layout);
    // The callback runs after the state is replaced and before anything is written.
    if (m_onChange)
        m_onChange();
}

void DashboardLayoutNotifier::store(const std::optional<DashboardLayout>& layout)
{
    // Starts from the text kept now, so the other mode's entry survives.
    m_store.write(DashboardLayout::encodeForMode(m_store.read(), m_mode, layout), m_onStoreFailure);
}

void DashboardLayoutNotifier::persist(DashboardLayout layout)
{
    // The state changes first, so the shown layout is already the new one even if the write then
    // fails.
    setState(std::move(layout));
    store(m_state);
}

void DashboardLayoutNotifier::reorderBlocks(const QStringList& offeredBlocks, int oldIndex, int newIndex)
{
    // offeredBlocks are only the blocks on offer; applyVisibleOrder puts them back among the full
    // order.
    const QStringList moved = DashboardLayout::reordered(offeredBlocks, oldIndex, newIndex);
    persist(m_state.copyWith(DashboardLayout::applyVisibleOrder(m_state.blocks, moved)));
}

void DashboardLayoutNotifier::reorderTiles(const QString& section, const QStringList& offeredTiles, int oldIndex,
                                           int newIndex)
{
    const QStringList moved = DashboardLayout::reordered(offeredTiles, oldIndex, newIndex);
    const QStringList sectionTiles = DashboardLayout::applyVisibleOrder(m_state.tilesOf(section), moved);
    DashboardTiles tiles = m_state.tiles;
    auto entry = std::find_if(tiles.begin(), tiles.end(), [&](const SectionTiles& s) { return s.section == section; });
    // A section not yet in the state is appended with its new order.
    if (entry != tiles.end())
        entry->tiles = sectionTiles;
    else
        tiles.append({section, sectionTiles});
    persist(m_state.copyWith(std::nullopt, tiles));
}

void DashboardLayoutNotifier::toggleHidden(const QString& id)
{
    QStringList hidden = m_state.hidden;
    // removeOne succeeds only for a hidden id, which it unhides; otherwise the id becomes hidden.
    if (!hidden.removeOne(id))
        hidden.append(id);
    persist(m_state.copyWith(std::nullopt, std::nullopt, hidden));
}

void DashboardLayoutNotifier::reset()
{
    setState(kDefaultLayout);
    // Storing none removes only this mode's entry; the other mode's layout stays, and the column
    // becomes null when none is left.
    store(std::nullopt);
}

} // namespace tavrel
