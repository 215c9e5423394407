#pragma once

// The look shared by the dashboard's screens and cards: palette colours, card frames,
// tinted symbols, bold labels and the vertical scroll areas the screens scroll in.

#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

namespace tavrel {

// Standard palette tones (500 unless named otherwise).
namespace palette {
extern const QColor teal;
extern const QColor deepOrange;
extern const QColor pink;
extern const QColor indigo;
extern const QColor blue;
extern const QColor blue700;
extern const QColor purple;
extern const QColor orange;
extern const QColor green;
extern const QColor red;
extern const QColor red700;
} // namespace palette

QColor withOpacity(QColor color, double opacity);

// Gives a frame the look of a card (surface colour, thin border, rounded corners)
// without passing that look on to the widgets inside it.
void styleAsCard(QFrame* frame, const QString& objectName, int radius = 12);

// A rounded square with the symbol in the tint on the tint at 10 % opacity.
QLabel* tintedSymbol(IconKind icon, const theme::Shade& tint, QWidget* parent, int boxSize = 40, int iconSize = 22);

QLabel* boldLabel(const QString& text, int pixelSize, QWidget* parent);

// A frameless area that scrolls its content up and down only, filling `owner` (which
// gets a margin-free column for it).
QScrollArea* fillWithVerticalScroller(QWidget* owner);

} // namespace tavrel
