/*
 * Draws one member as a painted row: a bold name, text lines and round action buttons packed to
 * the right. The constructor builds the action list once from the member's contact fields and the
 * given EntryActions. Painting, hit-testing, tooltips, keyboard and mouse handling all index that
 * list through actionRect. Keyboard focus is tracked as a part: -1 means the row itself (open the
 * member) and 0..n-1 a button. Tab and the arrow keys step through the parts, and Enter or Space
 * runs the current part. Free helpers share the empty-text test and the "settings loaded, then
 * open the messenger" path.
 */
#include "presentation/dashboard/member_entry.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/utils/url_launcher_utils.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrel {

namespace {

// The button is a square of this side, holding a smaller icon; text starts at the padding with a
// small gap between lines.
constexpr int kButtonSize = 40;
constexpr int kIconSize = 22;
constexpr int kPadding = 8;
constexpr int kLineGap = 2;

// The tooltip texts per place: the card uses longer phrases than the dialog. trigger() matches
// actions by these same texts.
struct ButtonTexts {
    const char* call;
    const char* message;
    const char* email;
    const char* copy;
};

const ButtonTexts kCardTexts{"Anrufen", "Nachricht senden", "Email senden", "Nachricht kopieren"};
const ButtonTexts kDialogTexts{"Anrufen", "Nachricht", "Email", "Nachricht kopieren"};

} // namespace

// Both none and an empty string count as not set.
bool isSet(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

MemberEntry::MemberEntry(const MemberData& member, const QList<EntryLine>& lines, EntryPlace place,
                         const EntryActions& actions, std::function<void()> onOpen,
                         QWidget* parent)
    : QWidget(parent), m_member(member), m_name(nameFirstLast(member.firstName, member.lastName)), m_lines(lines),
      m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("memberEntry"));
    setFocusPolicy(Qt::StrongFocus);
    // The entry draws the mark round itself or round the button the keyboard is on.
    setProperty("drawsOwnFocus", true);
    setAccessibleName(m_name);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const ButtonTexts& texts = place == EntryPlace::card ? kCardTexts : kDialogTexts;
    const MemberData& m = m_member;
    // A call prefers the mobile number. Example: an empty mobile and a set landline calls the
    // landline.
    if (isSet(m.mobilePrivate) || isSet(m.phonePrivate)) {
        const QString number = isSet(m.mobilePrivate) ? *m.mobilePrivate : *m.phonePrivate;
        m_actions.append({IconKind::phone, QString::fromUtf8(texts.call), &ThemeData::primary,
                          [this, number] { callMember(this, number); }});
    }
    // The message action needs a mobile number and a handler, matching sendThroughMessenger, which
    // only uses the mobile.
    if (isSet(m.mobilePrivate) && actions.sendMessage)
        m_actions.append({IconKind::message, QString::fromUtf8(texts.message), &ThemeData::primary, actions.sendMessage});
    // The private address is preferred, and the other address is the fallback.
    if (isSet(m.emailPrivate) || isSet(m.emailAih)) {
        const QString address = isSet(m.emailPrivate) ? *m.emailPrivate : *m.emailAih;
        m_actions.append({IconKind::email, QString::fromUtf8(texts.email), palette::blue700,
                          [this, address] { mailTo(this, address); }});
    }
    // The order of appends fixes the button order from left to right: call, message, email, copy.
    if (actions.copyMessage)
        m_actions.append({IconKind::copy, QString::fromUtf8(texts.copy), &ThemeData::mutedText,
                          actions.copyMessage});
}

QStringList MemberEntry::lines() const
{
    QStringList texts;
    for (const EntryLine& line : m_lines)
        texts << line.text;
    return texts;
}

QStringList MemberEntry::actionTooltips() const
{
    QStringList tooltips;
    for (const Action& action : m_actions)
        tooltips << action.tooltip;
    return tooltips;
}

bool MemberEntry::trigger(const QString& tooltip)
{
    // Runs the first action whose tooltip matches; false when no action has that text.
    for (const Action& action : m_actions) {
        if (action.tooltip == tooltip) {
            // The action may rebuild the card that holds this entry.
            const auto run = action.run;
            run();
            return true;
        }
    }
    return false;
}

QFont MemberEntry::nameFont() const
{
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(15);
    return font;
}

QFont MemberEntry::lineFont(const EntryLine& line) const
{
    QFont font = this->font();
    font.setPixelSize(line.small ? 12 : 13);
    return font;
}

QSize MemberEntry::sizeHint() const
{
    // Example: name height 18 and two lines of 16 give 18+2+16+2+16 = 54. That is above the button
    // size 40, so the height is 54+16-4 = 66. Three actions make the width 200+120 = 320.
    int height = QFontMetrics(nameFont()).height();
    for (const EntryLine& line : m_lines)
        height += kLineGap + QFontMetrics(lineFont(line)).height();
    // The -4 allows for text starting at kPadding-2 instead of kPadding.
    height = qMax(height, kButtonSize) + 2 * kPadding - 4;
    return {200 + int(m_actions.size()) * kButtonSize, height};
}

QSize MemberEntry::minimumSizeHint() const
{
    return sizeHint();
}

QRect MemberEntry::actionRect(int index) const
{
    const int count = int(m_actions.size());
    // Buttons end 4 px from the right edge. Example: width 400 and 3 actions put index 0 at x 276
    // and index 2 at x 356, each centred vertically.
    const int left = width() - 4 - (count - index) * kButtonSize;
    return {left, (height() - kButtonSize) / 2, kButtonSize, kButtonSize};
}

int MemberEntry::actionAt(const QPoint& pos) const
{
    for (int i = 0; i < m_actions.size(); ++i)
        if (actionRect(i).contains(pos))
            return i;
    return -1;
}

void MemberEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& look = theme::of(this);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(look.accent, 0.08));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // Text stops 4 px before the first button, or at the padding when there are no buttons; elided
    // text keeps it out of the buttons.
    const int textRight = m_actions.isEmpty() ? width() - kPadding : actionRect(0).left() - 4;
    const int textWidth = qMax(0, textRight - kPadding);
    int y = kPadding - 2;
    const auto drawLine = [&](const QFont& font, const QColor& color, const QString& text) {
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(kPadding, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, textWidth));
        y += metrics.height() + kLineGap;
    };
    drawLine(nameFont(), look.onSurface, m_name);
    for (const EntryLine& line : m_lines)
        drawLine(lineFont(line), line.color ? (*line.color)(look) : line.small ? look.mutedText : look.onSurface,
                 line.text);

    for (int i = 0; i < m_actions.size(); ++i) {
        const QRect box = actionRect(i);
        const QColor color = m_actions[i].color(look);
        if (i == m_hoveredAction) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(color, 0.14));
            painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        }
        const QPixmap icon = icons::pixmap(m_actions[i].icon, color, kIconSize, devicePixelRatioF());
        // The icon is centred in its box, shifted by one pixel.
        painter.drawPixmap(box.center() - QPoint(kIconSize / 2 - 1, kIconSize / 2 - 1), icon);
    }

    // The focus mark is only drawn for keyboard use, round the focused button or else round the
    // whole row.
    if (hasFocus() && FocusRing::keyboardInUse()) {
        painter.setPen(QPen(FocusRing::colorFor(this), 2));
        painter.setBrush(Qt::NoBrush);
        if (m_focusPart >= 0 && m_focusPart < m_actions.size())
            painter.drawEllipse(QRectF(actionRect(m_focusPart)).adjusted(1, 1, -1, -1));
        else
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void MemberEntry::runPart(int part)
{
    // The action may rebuild the card that holds this entry.
    if (part >= 0 && part < m_actions.size()) {
        const auto run = m_actions[part].run;
        run();
    } else if (m_onOpen) {
        const auto open = m_onOpen;
        open();
    }
}

bool MemberEntry::stepPart(int step)
{
    const int next = m_focusPart + step;
    // The part stays within -1..size-1; at either end it returns false so Tab can move focus on.
    // Example with 2 actions: -1, 0, 1, then the next Tab returns false.
    if (next < -1 || next >= m_actions.size())
        return false;
    m_focusPart = next;
    update();
    return true;
}

void MemberEntry::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Arrows are consumed even when stepping fails at an end, so they never move focus out of
        // the row.
        stepPart(event->key() == Qt::Key_Right ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // With part -1 this opens the member, if an open handler was given.
        runPart(m_focusPart);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MemberEntry::focusInEvent(QFocusEvent* event)
{
    // Coming back with Shift+Tab lands on the last button.
    if (event->reason() == Qt::BacktabFocusReason)
        m_focusPart = int(m_actions.size()) - 1;
    else if (event->reason() == Qt::TabFocusReason)
        m_focusPart = -1;
    update();
    QWidget::focusInEvent(event);
}

void MemberEntry::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool MemberEntry::event(QEvent* event)
{
    // Tab goes through the buttons before it leaves the entry.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and Alt+Tab are left to Qt. Tab is caught in event() because Qt handles focus
        // moves on Tab before keyPressEvent would see the key.
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool backtab = key->key() == Qt::Key_Backtab
                             || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((backtab && stepPart(-1)) || (tab && !backtab && stepPart(1))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = actionAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), m_actions[index].tooltip, this, actionRect(index));
        else
            QToolTip::hideText();
        // The tooltip event is always consumed, so the widget's own tooltip never shows over the
        // row.
        return true;
    }
    return QWidget::event(event);
}

void MemberEntry::mouseMoveEvent(QMouseEvent* event)
{
    const int index = actionAt(event->position().toPoint());
    // Repaints only when hover starts or the hovered button changes, not on every move; move
    // events need the mouse tracking set in the constructor.
    if (!m_hovered || index != m_hoveredAction) {
        m_hovered = true;
        m_hoveredAction = index;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MemberEntry::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_hoveredAction = -1;
    update();
    QWidget::leaveEvent(event);
}

void MemberEntry::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // -1 records a press on the row body; the value is kept until release.
        m_pressedAction = actionAt(event->position().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MemberEntry::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressedAction;
    // -2 marks "no press in progress", so a release without a left press here is ignored.
    m_pressedAction = -2;
    if (event->button() != Qt::LeftButton || pressed == -2 || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A press and release on the same button runs it; anywhere else opens the member.
    const int released = actionAt(event->position().toPoint());
    // Example: a press on button 1 and release on button 2 does nothing; a press on the body and
    // release on a button does nothing either.
    if (pressed >= 0) {
        if (released == pressed) {
            const auto run = m_actions[pressed].run;
            run();
        }
        return;
    }
    if (released < 0 && m_onOpen) {
        const auto open = m_onOpen;
        open();
    }
}

std::optional<SettingsData> loadedSettingsOrNotify(state::ProviderContainer& container, QWidget* context)
{
    const auto settings = container.read(settingsProvider);
    // When settings are not yet loaded, an error snack bar is shown over `context` and none is
    // returned.
    if (settings.hasValue())
        return settings.value();
    SnackBarUtils::showErrorSnackBar(context, QStringLiteral("Einstellungen werden noch geladen"));
    return std::nullopt;
}

void sendThroughMessenger(QWidget* context, const SettingsData& settings, const MemberData& member,
                          const QString& text)
{
    // A missing mobile number is passed on as an empty string; the messenger is opened only when
    // dialable accepts the number.
    if (!dialable(context, member.mobilePrivate.value_or(QString())))
        return;
    openMessenger(context, settings.defaultMessenger, member.mobilePrivate.value_or(QString()), text);
}

} // namespace tavrel
