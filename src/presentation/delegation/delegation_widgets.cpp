/*
 * Builds the shared widgets of the delegation screens: labels in the delegation accent, a row that
 * pairs a check button with other content, a delegate's badge-and-name row, filled buttons, and a
 * text helper that adds break points to long unbroken runs. The filled buttons take their colours
 * through setFilledStyle, and the accent labels through theme::setTextColor, from a ThemeData.
 * BusyButton keeps both texts, its icon kind and its fill, so setBusy can switch between the idle
 * and busy looks any number of times.
 */
#include "presentation/delegation/delegation_widgets.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "presentation/phone_list/phone_list_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

namespace {

constexpr int kBadgeSize = 36;
// Width in pixels that the one-line notes are elided to.
constexpr int kDelegateNotesWidth = 320;

// A button filled with `fill`; its focus and disabled looks in the colours of its theme,
// the disabled text still readable on its grey.
void setFilledStyle(QPushButton* button, const QColor& fill)
{
    // The fill is captured by value, so the style does not depend on the caller's QColor once this
    // returns.
    theme::setStyleSheet(button, [fill](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 8px;"
                              " padding: 8px 16px; font-weight: bold; }"
                              " QPushButton:focus { border: 2px solid %3; }"
                              " QPushButton:disabled { background-color: %4; color: %5; }")
            .arg(cssColor(fill), cssColor(textOnFill(fill)), cssColor(look.onSurface), cssColor(look.divider),
                 cssColor(readableOn(look.mutedText, look.divider)));
    });
}

// The delegation's accent as text in the theme of the widget.
QColor delegationAccentText(const ThemeData& look)
{
    // Passed to theme::setTextColor as a function of ThemeData, so the label's colour comes from
    // the look it is given, not from the raw accent.
    return look.accentText(delegationAccent());
}

} // namespace

QColor delegationAccent()
{
    // The default fill argument of delegationFilledButton is evaluated on each call, so it always
    // uses what this returns.
    return AppTheme::lfAccent;
}

QLabel* delegationSectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so characters in a heading that look like markup are shown literally rather than
    // read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    theme::setTextColor(label, delegationAccentText);
    return label;
}

QLabel* delegationAccentLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    theme::setTextColor(label, delegationAccentText);
    return label;
}

QWidget* checkRow(QAbstractButton* box, QWidget* content, QWidget* parent, std::function<void()> onClick)
{
    auto* row = new Clickable<QWidget>(std::move(onClick), parent);
    row->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    // The box and the content may arrive with any parent; after reparenting, the row owns both,
    // and deleting the row deletes them.
    box->setParent(row);
    line->addWidget(box);
    content->setParent(row);
    // Stretch 1 on the content only: the box keeps its own size, and the content takes all the
    // extra width.
    line->addWidget(content, 1);
    return row;
}

DelegatePersonLabel::DelegatePersonLabel(const DelegateData& delegate, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* badge = new QLabel(this);
    // The badge colour comes from delegateColor, with the delegation accent as the fallback; the
    // pixmap is drawn for the device pixel ratio at construction.
    badge->setPixmap(delegateBadge(delegateColor(delegate, delegationAccent()), kBadgeSize, 20, 0.2, devicePixelRatioF()));
    row->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(delegate.name, this);
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    // An absent notes value and an empty one are treated alike: only the name line is shown.
    if (delegate.notes && !delegate.notes->isEmpty()) {
        QString oneLine = *delegate.notes;
        // Newlines become spaces so the notes stay on one line before elision, e.g.
        // "Kasse\nProtokoll" becomes "Kasse Protokoll".
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto* notes = new QLabel(this);
        notes->setTextFormat(Qt::PlainText);
        // Elided with the label's own font metrics, so anything wider than 320 pixels ends in an
        // ellipsis.
        notes->setText(notes->fontMetrics().elidedText(oneLine, Qt::ElideRight, kDelegateNotesWidth));
        theme::setTextColor(notes, &ThemeData::mutedText);
        texts->addWidget(notes);
    }
    row->addLayout(texts, 1);
}

BusyButton::BusyButton(const QString& text, const QString& busyText, IconKind icon, const QColor& fill,
                       QWidget* parent)
    : QPushButton(parent), m_text(text), m_busyText(busyText), m_icon(icon), m_fill(fill)
{
    setCursor(Qt::PointingHandCursor);
    setFilledStyle(this, fill);
    // The spinner is a child of the button, drawn over it at a fixed 20 by 20 and hidden until
    // setBusy(true).
    m_spinner = new Spinner(this);
    m_spinner->setFixedSize(20, 20);
    m_spinner->hide();
    // The button gets its text and icon only from setBusy, so this call sets the idle look.
    setBusy(false);
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setText(busy ? m_busyText : m_text);
    // While busy, the icon is removed and the spinner is shown at the left instead.
    setIcon(busy ? QIcon() : icons::icon(m_icon, textOnFill(m_fill), 20));
    m_spinner->setVisible(busy);
    // Centred vertically for the height at the time of the call, e.g. height 40 and spinner 20
    // give y = 10.
    m_spinner->move(12, (height() - m_spinner->height()) / 2);
    // Leaving the busy state does not enable the button again; the caller has to call
    // setEnabled(true) itself.
    if (busy)
        setEnabled(false);
}

QString wrappableText(const QString& text)
{
    // A zero-width space after every so many characters without a blank.
    constexpr int kLongestUnbroken = 24;
    QString shown;
    // Room for about one break per 24 characters, e.g. 50 characters reserve 52.
    shown.reserve(text.size() + text.size() / kLongestUnbroken);
    int run = 0;
    for (const QChar c : text) {
        shown += c;
        // run counts consecutive non-space QChars; any whitespace resets it to 0.
        run = c.isSpace() ? 0 : run + 1;
        // No break after a high surrogate, so a surrogate pair is never split. run then stays at
        // 24 or more, and the break lands after the low surrogate. Text of exactly 24 letters also
        // gets a break at its end.
        if (run >= kLongestUnbroken && !c.isHighSurrogate()) {
            shown += QChar(0x200B);
            run = 0;
        }
    }
    return shown;
}

QPushButton* delegationFilledButton(const QString& text, QWidget* parent, const QColor& fill,
                                    std::optional<IconKind> icon)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    setFilledStyle(button, fill);
    // The icon is tinted with the same textOnFill colour that setFilledStyle uses for the text.
    if (icon)
        button->setIcon(icons::icon(*icon, textOnFill(fill), 20));
    return button;
}

} // namespace tavrel
