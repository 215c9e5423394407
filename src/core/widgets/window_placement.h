#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tavrel {

// Where a window whose inside is to be `wanted` large goes on a screen whose free area
// (without the desktop's panels) is `available`, when the window system puts `frame`
// round it: as large as wanted, but no larger than the frame leaves of the area, and
// with its frame centred in the area. Returns the inside's geometry.
QRect fittedWindowGeometry(QSize wanted, const QMargins& frame, const QRect& available);

// The margins the window system's frame adds round `window` (none before it is shown,
// nor where there is no frame).
QMargins frameMarginsOf(const QWidget& window);

// Sizes `window` to `wanted` and places it within its screen's free area, frame and
// all: now at the size without a frame, and again once it is shown and the window
// system has put its frame round it, if the frame then reaches beyond the area (on a
// screen of 800×600 a window's title bar would push its bottom below the screen).
void placeWindowOnScreen(QWidget& window, QSize wanted);

} // namespace tavrel
