/*
 * Draws the turning arc used to show that work is under way, in three forms: a bare Spinner, a
 * busy mark placed inside a button, and a LoadingIndicator that puts a spinner above a message. A
 * Spinner's timer runs only between its show and hide events, and each tick advances the angle and
 * repaints. The busy mark is a child of its button, and a helper object that lives as long as the
 * mark watches the button and re-places the mark after every resize or show.
 */
#include "core/widgets/loading_indicator.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {
// The contrast passed to readableOn when the arc is drawn over a backdrop colour.
constexpr double kMarkContrast = 3.0; // a mark, not text
constexpr int kBusyMarkSize = 20;
} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    // Fixed at the 40×40 size hint; busyMarkInside shrinks it afterwards.
    setFixedSize(sizeHint());
    m_timer = new QTimer(this);
    // A 16 ms tick at 6 degrees per tick is 60 ticks per turn, about 0.96 s. The modulo keeps the
    // angle between 0 and 354.
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

bool Spinner::isSpinning() const
{
    return m_timer->isActive();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 4.0;
    // Inset by the full stroke, so the 4-pixel pen never reaches the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const ThemeData& look = theme::of(this);
    // A pointer to a ThemeData member, read from the current theme at each paint so the arc
    // follows theme changes.
    const QColor accent = m_backdrop ? readableOn(look.primary, look.*m_backdrop, kMarkContrast) : look.primary;
    QColor track = accent;
    // The full circle as a faint track (alpha 40 of 255) behind the moving arc.
    track.setAlpha(40);
    p.setPen(QPen(track, stroke));
    p.drawEllipse(box);
    p.setPen(QPen(accent, stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
    p.drawArc(box, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    // The timer runs only while the spinner is shown, so a hidden spinner causes no repaints.
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

namespace {

// Keeps a busy mark at the left end of its button, inside the button's padding.
class BusyMarkPlacer : public QObject {
public:
    BusyMarkPlacer(Spinner* mark, QPushButton* button) : QObject(mark), m_mark(mark), m_button(button)
    {
        button->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

private:
    void place()
    {
        // Fits the mark inside the button less 6 pixels above and below. A 30-pixel button gives
        // 18; a 40-pixel one gives 28, capped at 20; a button under 12 pixels gives 0.
        const int side = std::min(kBusyMarkSize, std::max(0, m_button->height() - 2 * kInset));
        m_mark->setFixedSize(side, side);
        // It sits 10 pixels from the left edge and is centred vertically.
        m_mark->move(kInset + 4, (m_button->height() - side) / 2);
    }

    static constexpr int kInset = 6;
    Spinner* m_mark;
    QPushButton* m_button;
};

} // namespace

Spinner* busyMarkInside(QPushButton* button, QColor ThemeData::*backdrop)
{
    auto* mark = new Spinner(button);
    mark->setFixedSize(kBusyMarkSize, kBusyMarkSize);
    mark->setBackdrop(backdrop);
    // Clicks pass through the mark to the button beneath it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    // Parented to the mark, so the placer and its event filter go when the mark is deleted.
    new BusyMarkPlacer(mark, button);
    return mark;
}

LoadingIndicator::LoadingIndicator(const QString& message, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    auto* column = layout::centredColumn(this, 16);
    column->addWidget(new Spinner(this), 0, Qt::AlignHCenter);
    m_message = layout::centredText(message, this, 14);
    column->addWidget(m_message);
}

QString LoadingIndicator::message() const
{
    return m_message->text();
}

} // namespace tavrel
