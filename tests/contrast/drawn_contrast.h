#pragma once

// Every text of a window measured against what lies behind it, in the pixels as drawn:
// the text's most contrasting pixel against the most frequent one of its area.
// Anti-aliasing leaves thin small text a little below its true colour, so the floor
// here is 4:1 (3:1 for large text) where the colours themselves are held to 4.5:1 and
// 3:1 by the theme's own test.

#include "core/state/provider.h"

#include <QImage>
#include <QStringList>

class QWidget;

namespace tavrel::testing {

// The texts of `window` that measure below the floor, one line each, once the screens
// have loaded what they show.
QStringList unreadableTexts(QWidget& window, state::ProviderContainer& container);

// The share of pixels (0 to 1) in which two pictures of the same size differ.
double differingShare(const QImage& a, const QImage& b);

} // namespace tavrel::testing
