/*
 * Builds the shared look of the dashboard widgets: fixed palette colours, an opacity helper, card
 * frames, tinted symbol boxes, bold labels and a vertical scroll area that fills a widget. The
 * card and symbol helpers pass a lambda to theme::setStyleSheet, which hands it the current
 * ThemeData, so their style sheets are built from theme colours rather than fixed values. Every
 * widget the helpers create gets the given widget as its Qt parent.
 */
#include "presentation/dashboard/dashboard_style.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace palette {
const QColor teal = QColor::fromRgba(0xFF009688);
const QColor deepOrange = QColor::fromRgba(0xFFFF5722);
const QColor pink = QColor::fromRgba(0xFFE91E63);
const QColor indigo = QColor::fromRgba(0xFF3F51B5);
const QColor blue = QColor::fromRgba(0xFF2196F3);
const QColor blue700 = QColor::fromRgba(0xFF1976D2);
const QColor purple = QColor::fromRgba(0xFF9C27B0);
const QColor orange = QColor::fromRgba(0xFFFF9800);
const QColor green = QColor::fromRgba(0xFF4CAF50);
const QColor red = QColor::fromRgba(0xFFF44336);
const QColor red700 = QColor::fromRgba(0xFFD32F2F);
} // namespace palette

// Takes the colour by value and replaces only its alpha, so the caller's colour stays unchanged;
// opacity is a fraction, so 0.10 gives the colour at one tenth opacity.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

void styleAsCard(QFrame* frame, const QString& objectName, int radius)
{
    // The sheet below selects QFrame#objectName, so its rules reach only a frame carrying this
    // exact name and not the widgets inside it.
    frame->setObjectName(objectName);
    // Without this attribute the style sheet's background and border are not painted on the frame.
    frame->setAttribute(Qt::WA_StyledBackground, true);
    // The hover border is the divider shifted by one step: lighter(140) on a dark theme and
    // darker(115) on a light one, so it stands out against either surface.
    theme::setStyleSheet(frame, [objectName, radius](const ThemeData& look) {
        return QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: %4px; }"
                              "QFrame#%1:hover { border-color: %5; }")
            .arg(objectName, cssColor(look.surface), cssColor(look.divider))
            .arg(radius)
            .arg(cssColor(look.isDark() ? look.divider.lighter(140) : look.divider.darker(115)));
    });
}

// The corner radius is a quarter of the box size, so the default 40-pixel box gets 10-pixel
// corners.
QLabel* tintedSymbol(IconKind icon, const theme::Shade& tint, QWidget* parent, int boxSize, int iconSize)
{
    auto* symbol = new QLabel(parent);
    symbol->setObjectName(QStringLiteral("tileSymbol"));
    symbol->setFixedSize(boxSize, boxSize);
    symbol->setAlignment(Qt::AlignCenter);
    // The symbol is drawn in the full tint, and the background below uses the same tint at 0.10
    // opacity.
    theme::setPixmap(symbol, icon, tint, iconSize);
    theme::setStyleSheet(symbol, [tint, boxSize](const ThemeData& look) {
        return QStringLiteral("QLabel#tileSymbol { background-color: %1; border-radius: %2px; }")
            .arg(cssColor(withOpacity(tint(look), 0.10)))
            .arg(boxSize / 4);
    });
    return symbol;
}

// Plain text format shows any markup in text literally, and the pixel size overrides the font size
// inherited from the parent.
QLabel* boldLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// The column has no margins or spacing, so the scroll area covers the owner edge to edge.
// widgetResizable lets the content widget take the viewport's width, and with the horizontal bar
// turned off only vertical scrolling remains.
QScrollArea* fillWithVerticalScroller(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll);
    return scroll;
}

} // namespace tavrel
