#include "core/widgets/eliding_label.h"

#include <QPainter>

#include <algorithm>

namespace tavrel {

namespace {

// The width a label asks for at most, and at least, whatever its text.
constexpr int kMostHintWidth = 240;
constexpr int kLeastWidth = 20;

} // namespace

QSize ElidingLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {std::min(hint.width(), kMostHintWidth), hint.height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {kLeastWidth, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, int(alignment()), shown);
}

} // namespace tavrel
