/*
 * Builds the pieces of a member card: a label and value row that can offer a copy action, a plain
 * heading label for dialogs, and a framed section that stacks rows under an icon and a bold title.
 * The copy action can be reached two ways that share one callback. Holding the left button starts
 * a single-shot timer, which is cancelled on release or when the pointer drifts more than 8
 * pixels, and which triggers the action when it fires. Right-clicking shows the same action in the
 * context menu. A section keeps its rows in an inner body layout and its footers in the outer
 * column, so footers come after the body.
 */
#include "presentation/member/member_card_widgets.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

CardDataRow::CardDataRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDataRow"));
    m_layout = new QHBoxLayout(this);
    // The 4-pixel top and bottom margins are the only gap between rows, because the section's body
    // layout has a spacing of 0.
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(8);

    m_label = new QLabel(label, this);
    // Plain text, so any markup in member data is shown as it is and not rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    // The fixed width lines the values up in one column across the rows of a section; a longer
    // label wraps inside these 120 pixels.
    m_label->setFixedWidth(labelWidth);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    theme::setTextColor(m_label, &ThemeData::mutedText);
    m_layout->addWidget(m_label, 0, Qt::AlignTop);

    m_value = new QLabel(value, this);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Together with the stretch factor of 1 below, the value takes all the width the label and any
    // trailing widget leave.
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont font = m_value->font();
    font.setWeight(QFont::Medium);
    m_value->setFont(font);
    m_layout->addWidget(m_value, 1);
}

QString CardDataRow::label() const
{
    return m_label->text();
}

QString CardDataRow::value() const
{
    return m_value->text();
}

void CardDataRow::setCopyAction(std::function<void()> onCopy)
{
    // The callback is replaced on every call, but the action and the timer are created only on the
    // first call, so calling again changes what runs without adding a second menu entry.
    m_onCopy = std::move(onCopy);
    if (!m_copyAction) {
        m_copyAction = new QAction(QStringLiteral("Kopieren"), this);
        // The lambda reads m_onCopy at trigger time, so an empty function makes the action do
        // nothing.
        connect(m_copyAction, &QAction::triggered, this, [this] {
            if (m_onCopy)
                m_onCopy();
        });
        addAction(m_copyAction);
        // With this policy, right-clicking lists the widget's actions as a menu, which in this
        // file is only "Kopieren".
        setContextMenuPolicy(Qt::ActionsContextMenu);
        m_holdTimer = new QTimer(this);
        m_holdTimer->setSingleShot(true);
        m_holdTimer->setInterval(holdDelayMs);
        // The long press goes through QAction::trigger, so it takes the same path as the menu
        // entry.
        connect(m_holdTimer, &QTimer::timeout, m_copyAction, &QAction::trigger);
    }
}

void CardDataRow::addTrailing(QWidget* widget)
{
    m_layout->addWidget(widget, 0, Qt::AlignTop);
}

void CardDataRow::mousePressEvent(QMouseEvent* event)
{
    // Without a copy action, presses fall through to the base class, so plain rows do not swallow
    // clicks; accepting stops the press from reaching the parent.
    if (m_holdTimer && event->button() == Qt::LeftButton) {
        // Kept so that mouseMoveEvent can measure how far the pointer has moved since the press.
        m_pressPos = event->position().toPoint();
        m_holdTimer->start();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CardDataRow::mouseMoveEvent(QMouseEvent* event)
{
    // A press that wanders off is no long press (the user is selecting or scrolling).
    if (m_holdTimer && m_holdTimer->isActive()
        && (event->position().toPoint() - m_pressPos).manhattanLength() > 8)
        m_holdTimer->stop();
    QWidget::mouseMoveEvent(event);
}

void CardDataRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release before holdDelayMs cancels the copy; once the timer has fired, stopping it does
    // nothing.
    if (m_holdTimer)
        m_holdTimer->stop();
    QWidget::mouseReleaseEvent(event);
}

QLabel* dialogTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(20);
    title->setFont(font);
    return title;
}

CardSection::CardSection(const QString& title, IconKind icon, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("cardSection"));
    // The stylesheet selector matches on this property, so the border and background apply to the
    // section frame and not to child QFrames such as its labels.
    setProperty("cardSection", true);
    theme::setStyleSheet(this, [](const ThemeData& look) {
        return QStringLiteral("QFrame[cardSection=\"true\"] { background-color: %1; border: 1px solid %2; "
                              "border-radius: 12px; }")
            .arg(cssColor(look.surface), cssColor(look.divider));
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbol = new QLabel(this);
    theme::setPixmap(symbol, icon, &ThemeData::primary, 22);
    header->addWidget(symbol);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setBold(true);
    font.setPixelSize(16);
    m_title->setFont(font);
    header->addWidget(m_title, 1);
    column->addLayout(header);

    // Rows get their own layout with spacing 0, so the row margins alone set their gap, while
    // header and footers keep the column's spacing of 8.
    m_body = new QVBoxLayout;
    m_body->setSpacing(0);
    column->addLayout(m_body);
}

QString CardSection::title() const
{
    return m_title->text();
}

void CardSection::addRow(QWidget* row)
{
    m_body->addWidget(row);
}

void CardSection::addFooter(QWidget* widget)
{
    // layout() is the QVBoxLayout column set in the constructor, so the cast holds, and a footer
    // lands after the body layout.
    static_cast<QVBoxLayout*>(layout())->addWidget(widget);
}

QList<CardDataRow*> CardSection::rows() const
{
    // findChildren searches all descendants, so any CardDataRow inside the section counts, whether
    // it came through addRow or sits inside a footer.
    return findChildren<CardDataRow*>();
}

} // namespace tavrel
