#pragma once

// A window measured in the pixels as drawn:
// - every text against what lies behind it: the text's most contrasting pixel against
//   the most frequent one of its area. Anti-aliasing leaves thin small text a little
//   below its true colour, so the floor here is 4:1 (3:1 for large text) where the
//   colours themselves are held to 4.5:1 and 3:1 by the theme's own test;
// - every control's indicator or outline (check boxes, radio buttons, switches, input
//   fields, drop-downs, button outlines) against what lies around it: on each side of
//   the indicator or control, what is drawn at its edge stands out by 3:1 from what lies
//   just outside, so that the control and its state are seen (a button drawn without
//   any outline or fill is known by its text and is left alone);
// - every scroll bar's handle against its track: 3:1, as every mark that is no text.

#include "core/state/provider.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <optional>

class QScrollBar;
class QWidget;

namespace tavrel::testing {

// The texts of `window` that measure below the floor and the controls whose indicator
// or outline does, one line each, once the screens have loaded what they show.
QStringList poorContrast(QWidget& window, state::ProviderContainer& container);

// How far the handle of `bar`, as drawn in `image` (a picture of `window`), stands out
// from its track: its middle against the most frequent colour of the track beside it.
// Nothing when the bar has no handle or the handle fills its track.
std::optional<double> scrollHandleContrast(QScrollBar& bar, QWidget& window, const QImage& image);

// The share of pixels (0 to 1) in which two pictures of the same size differ.
double differingShare(const QImage& a, const QImage& b);

// The hues of the local group's green, in degrees.
inline constexpr int kGreenFrom = 95;
inline constexpr int kGreenTo = 140;

// How many clearly coloured pixels of `image` have a hue from `hueFrom` to `hueTo`
// degrees; greys, near-white and near-black pixels carry no hue and are left out.
int pixelsOfHue(const QImage& image, int hueFrom, int hueTo);

// Pixels of a hue within 15 degrees of `hue`'s.
int pixelsNearHue(const QImage& image, const QColor& hue);

} // namespace tavrel::testing
