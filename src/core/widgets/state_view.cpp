#include "core/widgets/state_view.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {

constexpr int kStateReadingWidth = 420;
constexpr int kStateMargin = 24;
constexpr int kStateSpacing = 12;

// The width of the text column in a view `width` wide.
int textColumnWidth(int width)
{
    return std::clamp(width - 2 * kStateMargin, 1, kStateReadingWidth);
}

} // namespace

// The column inside the scroll area. A plain widget's layout would work out its height
// at its whole width, while the texts lie in a narrower column in its middle: the height
// it asked for would be too low and its last lines cut off.
class StateView::Column final : public QWidget {
public:
    explicit Column(StateView& view) : QWidget(&view), m_view(view) {}

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_view.columnHeight(width); }
    QSize sizeHint() const override { return m_view.sizeHint(); }
    QSize minimumSizeHint() const override { return {}; }

protected:
    bool event(QEvent* event) override
    {
        // A text of the column changed: the pages around the view ask again.
        if (event->type() == QEvent::LayoutRequest)
            m_view.updateGeometry();
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // The texts in a column of the reading width at most, in the middle.
        const int side = (width() - textColumnWidth(width())) / 2;
        if (QLayout* own = layout(); own && own->contentsMargins().left() != side)
            own->setContentsMargins(side, kStateMargin, side, kStateMargin);
        QWidget::resizeEvent(event);
    }

private:
    StateView& m_view;
};

StateView::StateView(QWidget* parent) : QWidget(parent)
{
    // No layout of its own: the layouts around ask the view itself how high it is, not
    // a layout round its scroll area (which would know no height for a width).
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("stateViewScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its controls are the stops of the Tab order, not the area; what lies behind the
    // view (a card, the page) shows through it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);

    m_column = new Column(*this);
    m_column->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(kStateMargin, kStateMargin, kStateMargin, kStateMargin);
    m_layout->setSpacing(kStateSpacing);
    m_layout->addStretch(1);
    m_layout->addStretch(1);
    m_scroll->setWidget(m_column);
}

void StateView::addToColumn(QWidget* widget, Qt::Alignment alignment)
{
    m_layout->insertWidget(m_layout->count() - 1, widget, 0, alignment);
}

void StateView::addSpaceToColumn(int height)
{
    m_layout->insertSpacing(m_layout->count() - 1, height);
}

int StateView::columnHeight(int width) const
{
    const int text = textColumnWidth(width);
    int height = 2 * kStateMargin;
    bool first = true;
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem* item = m_layout->itemAt(i);
        // Spaces count as they are, stretches not at all; hidden parts take no room.
        if (item->spacerItem()) {
            height += item->sizeHint().height();
            continue;
        }
        if (item->isEmpty())
            continue;
        if (!first)
            height += kStateSpacing;
        first = false;
        height += item->hasHeightForWidth() ? item->heightForWidth(text) : item->sizeHint().height();
    }
    return height;
}

void StateView::resizeEvent(QResizeEvent* event)
{
    m_scroll->setGeometry(rect());
    QWidget::resizeEvent(event);
}

int StateView::heightForWidth(int width) const
{
    return columnHeight(width);
}

QSize StateView::sizeHint() const
{
    // Each text on one line, up to the reading width (centred texts ask for that).
    int widest = 1;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QLayoutItem* item = m_layout->itemAt(i); !item->spacerItem() && !item->isEmpty())
            widest = std::max(widest, item->sizeHint().width());
    const int width = std::min(widest, kStateReadingWidth) + 2 * kStateMargin;
    return {width, columnHeight(width)};
}

QSize StateView::minimumSizeHint() const
{
    // As wide as the texts ask, so that none is squeezed into more lines than it needs;
    // as high as its largest part, the rest scrolls.
    int tallest = 0;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QLayoutItem* item = m_layout->itemAt(i); !item->spacerItem() && !item->isEmpty())
            tallest = std::max(tallest, item->minimumSize().height());
    return {sizeHint().width(), std::min(columnHeight(sizeHint().width()), tallest + 2 * kStateMargin)};
}

} // namespace tavrel
