#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tavrel {

// The few line symbols the shared controls draw themselves, so that they look the same
// on every desktop whatever icon theme is installed.
enum class IconKind {
    search,
    searchOff,   // a magnifier struck through: nothing found
    clear,       // a cross
    dropDown,    // a small downward triangle
    expandMore,  // chevron down
    expandLess,  // chevron up
    errorOutline,
    refresh,
    block,       // a circle with a bar
    people,
    inbox,
    phone,
    message,      // a speech bubble
    email,        // an envelope
    person,
    personAdd,
    filter,       // a funnel, outlined
    filterFilled, // a funnel, filled: filters are active
    removeCircle, // a circle with a bar across
    download,
    warning,      // a triangle with an exclamation mark
    edit,         // a pencil
    menu,         // three bars
    star,
    cake,
    settings,     // a cog
    badge,        // a card with a person: member card
    calendar,
    check,        // a tick
    chevronRight,
    dragHandle,   // two bars: grip to drag a row
    visibility,   // an open eye
    visibilityOff, // an eye struck through
    tune,         // three sliders: customise
    ballot,       // a ballot box: the election unit
    elderly,      // a person with a walking stick
    publicBuilding, // columns under a roof
    female,       // the female sign
    schoolCap,    // a mortarboard: youth
    accessibility, // a figure with spread arms
    storage,      // stacked drums: data management
    swap,         // two opposed arrows
    book,
    trash,
    upload,
    table,        // a grid: workbook
    exitDoor,     // a door with an arrow leaving it
    checklist,    // a clipboard with a tick: auditors
    flag,
    shield,       // protection
    history,      // a clock with a turning arrow: out of date
    copy,         // two overlapping sheets
    arrowUp,
    arrowDown,
    arrowForward,
    editOff,      // a pencil struck through: end editing
    add,          // a plus
    save,         // a floppy disk
    note,         // a sheet with lines
    work,         // a briefcase: an office held
    info,         // a circle with an "i": a description
    lock,         // a padlock
    document,     // a sheet with a folded corner and lines
    callReceived, // a handset with an arrow coming in: a call that reached
    callMissed,   // a handset with a bent arrow: a call that did not reach
    personOff,    // a person struck through: nobody assigned
    personCheck,  // a person with a tick: assigning
    assignment,   // a clipboard with a person: handing out
};

namespace icons {

QPixmap pixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(IconKind kind, const QColor& color, int size = 24);

// Any icon in one flat colour (its shape kept), for large light-grey symbols.
QPixmap tinted(const QIcon& icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

} // namespace icons

} // namespace tavrel
