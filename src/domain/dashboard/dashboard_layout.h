#pragma once

// The arrangement of the dashboard: the order of its six blocks (two cards, four
// sections of tiles), the order of the tiles inside each section, and the cards and
// tiles the user has hidden. Each data mode has its own arrangement; both are kept as
// one JSON text in the settings field `dashboardLayout`:
//
//   {"og":{"blocks":[...],"tiles":{"section_vorstand":[...],...},"hidden":[...]},"lf":{...}}
//
// An older form holds one layout object at the top level (recognised by its key
// "blocks") and stands for both modes; it is read but never written.

#include "core/data_mode.h"
#include "data/database/app_database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

// The tiles of one section, in display order.
struct SectionTiles {
    QString section;
    QStringList tiles;
};
// Section id -> tiles, in the order of the sections.
using DashboardTiles = QList<SectionTiles>;

// An immutable arrangement.
class DashboardLayout {
public:
    QStringList blocks;
    DashboardTiles tiles;
    // Ids of hidden cards and tiles; no id twice, in the order they were hidden.
    QStringList hidden;

    // A copy in which every given field replaces the old one.
    DashboardLayout copyWith(std::optional<QStringList> newBlocks = std::nullopt,
                             std::optional<DashboardTiles> newTiles = std::nullopt,
                             std::optional<QStringList> newHidden = std::nullopt) const;
    bool isHidden(const QString& id) const { return hidden.contains(id); }
    // The tiles of a section; empty when the layout has no list for it.
    QStringList tilesOf(const QString& section) const;
    // The layout object as compact JSON: "blocks", "tiles", "hidden" in that order.
    QString toJson() const;

    // The arrangement stored for `mode`, or none when nothing readable is stored for it.
    // Never fails.
    static std::optional<DashboardLayout> parseForMode(const std::optional<QString>& stored, DataMode mode);
    // Whether every arrangement a text holds reads: the older single layout, or an object
    // whose keys are data modes ("og", "lf") and whose values are layout objects. A text
    // that the dashboard would read only in part (or not at all) is not stored from
    // outside.
    static bool readsWhole(const QString& stored);
    // The text to store after setting (or, without layout, removing) the arrangement of
    // `mode`; none means the field becomes NULL. The other mode's entry is kept as it
    // is; an old single-layout text is split into one entry per mode first.
    static std::optional<QString> encodeForMode(const std::optional<QString>& stored, DataMode mode,
                                                const std::optional<DashboardLayout>& layout);
    // A complete arrangement: the stored one completed with the defaults (unknown ids
    // dropped, missing ones appended), or the default without one.
    static DashboardLayout merged(const std::optional<DashboardLayout>& stored);
    // The list after a drag-and-drop move, with the new index counted as the
    // drag-and-drop list reports it (positions before the removal).
    static QStringList reordered(const QStringList& list, int oldIndex, int newIndex);
    // The full list with the positions of the reordered ids filled in their new order;
    // ids that were not offered for dragging keep their places.
    static QStringList applyVisibleOrder(const QStringList& full, const QStringList& reorderedIds);
};

// The six block ids in their default order.
extern const QStringList kDefaultBlocks;
// The tiles of the four sections in their default order.
extern const DashboardTiles kDefaultTiles;
extern const DashboardLayout kDefaultLayout;
// Every block and tile id (22).
extern const QStringList kKnownIds;

// Whether the id names one of the four sections (as opposed to a card).
bool isSectionBlock(const QString& id);

// Holds the arrangement of one data mode and stores every change.
class DashboardLayoutNotifier {
public:
    // Where the arrangement text of both modes is kept.
    struct Store {
        // The text as it is now.
        std::function<std::optional<QString>()> read;
        // Keeps a new text; a failure that happens later goes to `onFailure` (German
        // text), one that happens at once may also be thrown.
        std::function<void(const std::optional<QString>& text, std::function<void(const QString&)> onFailure)> write;

        // The settings row itself, read and written at once on the calling thread.
        static Store settingsOf(std::shared_ptr<AppDatabase> database);
    };

    // Starts with the default arrangement and then takes the stored one of the mode; a
    // text that cannot be read leaves the default.
    DashboardLayoutNotifier(Store store, DataMode mode);
    DashboardLayoutNotifier(std::shared_ptr<AppDatabase> database, DataMode mode)
        : DashboardLayoutNotifier(Store::settingsOf(std::move(database)), mode)
    {
    }

    const DashboardLayout& state() const { return m_state; }
    DataMode mode() const { return m_mode; }

    // Called after every change of the state (the provider that publishes it).
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Told when storing a change failed; the new state stays in place.
    void setOnStoreFailure(std::function<void(const QString&)> onFailure) { m_onStoreFailure = std::move(onFailure); }

    // Each operation changes the state first and then stores it.
    void reorderBlocks(const QStringList& offeredBlocks, int oldIndex, int newIndex);
    void reorderTiles(const QString& section, const QStringList& offeredTiles, int oldIndex, int newIndex);
    void toggleHidden(const QString& id);
    // Back to the default arrangement; only this mode's stored entry is removed.
    void reset();

private:
    void setState(DashboardLayout layout);
    void persist(DashboardLayout layout);
    void store(const std::optional<DashboardLayout>& layout);

    Store m_store;
    DataMode m_mode;
    DashboardLayout m_state;
    std::function<void()> m_onChange;
    std::function<void(const QString&)> m_onStoreFailure;
};

} // namespace tavrel
