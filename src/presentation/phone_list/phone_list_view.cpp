/*
 * Renders and drives the rows of the phone list. PhoneListModel holds the rows of a join together
 * with the delegates by id, the assign-mode selection and the member being dragged; each setter
 * triggers a full repaint only when something changed. PhoneListRowDelegate lays out each card
 * (leading marks or tick box, name, delegate badge with its close mark, up to three text lines,
 * call button), and the same layout functions answer painting, clicks and tooltips so they agree
 * on where things are. PhoneListView turns a left press plus movement into a drag whose MIME
 * payload carries the member id, and turns Enter, Return or Space into row activation.
 */
#include "presentation/phone_list/phone_list_view.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "presentation/phone_list/phone_list_colors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tavrel {

namespace {

// Custom MIME type for dragged members; memberDragData writes it and draggedMemberId reads it, so
// both ends must use this same constant.
const QString kMemberDragFormat = QStringLiteral("application/x-tavrel-member-id");
constexpr int kRowLeading = 28;     // the column of the status marks or the tick box
constexpr int kBadgeCloseMark = 16; // the close mark at the end of a delegate badge
// Action id of the card's call button; cardButtons gives it to the button and the constructor
// compares against it to emit callRequested.
constexpr int kRowCallAction = 1;

// Name line font: 10 % larger than the base and DemiBold; sizeHint, textRect, badgeOf and paint
// all measure with it so their heights and widths match.
QFont rowNameFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 1.1);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont rowBadgeFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    return font;
}

// One text line below the name: the font's height plus 2 px spacing; sizeHint reserves three of
// these and paint advances y by the same amount.
int rowLineHeight(const QFont& font)
{
    return QFontMetrics(font).height() + 2;
}

} // namespace

QMimeData* memberDragData(const QString& memberId)
{
    auto* data = new QMimeData;
    data->setData(kMemberDragFormat, memberId.toUtf8());
    return data;
}

// Returns nullopt for a null pointer or data without the member format; data that has the format
// but an empty payload yields an empty string, not nullopt.
std::optional<QString> draggedMemberId(const QMimeData* data)
{
    if (!data || !data->hasFormat(kMemberDragFormat))
        return std::nullopt;
    return QString::fromUtf8(data->data(kMemberDragFormat));
}

// The stored colour is an integer read as ARGB through QRgb, so its alpha byte counts; a delegate
// without a colour gets the fallback.
QColor delegateColor(const DelegateData& delegate, const QColor& fallback)
{
    if (!delegate.color)
        return fallback;
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(*delegate.color)));
}

// Draws a translucent circle of the colour with a person icon of personSize in its middle. The
// pixmap has size × ratio device pixels and carries the ratio, so it stays sharp on high-density
// screens; for example size 40 and personSize 24 put the icon at inset 8.
QPixmap delegateBadge(const QColor& color, int size, int personSize, qreal washAlpha, qreal ratio)
{
    QPixmap circle(QSize(size, size) * ratio);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    QPainter p(&circle);
    p.setRenderHint(QPainter::Antialiasing);
    QColor wash = color;
    wash.setAlphaF(washAlpha);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(QRectF(0, 0, size, size));
    const int inset = (size - personSize) / 2;
    p.drawPixmap(inset, inset, icons::pixmap(IconKind::person, color, personSize, ratio));
    return circle;
}

// With no numbers, "Keine Nummer" stands in and the OG part is separated by two spaces instead of
// " | "; for example og "OG: Nord" and no numbers gives "OG: Nord  Keine Nummer".
QString PhoneListRowTexts::phoneLine() const
{
    const QString number = numbers.isEmpty() ? QStringLiteral("Keine Nummer") : numbers;
    if (og.isEmpty())
        return number;
    return og + (numbers.isEmpty() ? QStringLiteral("  ") : QStringLiteral(" | ")) + number;
}

// Builds the texts of one row. Activity and OG stay empty when missing or empty, and the last-call
// line appears only with a latest call, e.g. "Letzter Anruf: 03.04.2024 (nicht erreicht)" when
// that call did not reach the member.
PhoneListRowTexts phoneListRowTexts(const MemberListRow& member, const PhoneListFacts& facts)
{
    PhoneListRowTexts texts;
    texts.name = member.lastName + QStringLiteral(", ") + member.firstName;
    if (member.activity && !member.activity->isEmpty())
        texts.activity = *member.activity;
    if (member.ogName && !member.ogName->isEmpty())
        texts.og = QStringLiteral("OG: ") + *member.ogName;
    texts.numbers = phoneListNumbers(member).join(QStringLiteral(" | "));
    if (facts.latestCall) {
        texts.lastCall = QStringLiteral("Letzter Anruf: ") + facts.latestCall->toString(QStringLiteral("dd.MM.yyyy"));
        if (!facts.latestReached)
            texts.lastCall += QStringLiteral(" (nicht erreicht)");
    }
    return texts;
}

// --- PhoneListModel --------------------------------------------------------------------

void PhoneListModel::show(PhoneListJoinPtr join, MemberRows rows)
{
    // When both the old and new join exist and shows() accepts the new members with these rows,
    // only the join pointer is swapped and the rows repainted, without resetting the rows;
    // otherwise setRows rebuilds them, with no members when the join is null.
    if (m_join && join && shows(join->members(), rows)) {
        m_join = std::move(join);
        redraw();
        return;
    }
    m_join = std::move(join);
    setRows(m_join ? m_join->members() : nullptr, std::move(rows));
}

void PhoneListModel::clearRows()
{
    m_join.reset();
    clear();
}

// Linear search over the shown rows; -1 when the member is not shown.
int PhoneListModel::rowOf(const QString& memberId) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (member(row).memberId == memberId)
            return row;
    return -1;
}

void PhoneListModel::setDelegates(const QList<DelegateData>& delegates)
{
    // Rebuilt as a hash by id; a repeated id keeps the last delegate of the list. An equal hash
    // skips the repaint.
    QHash<qint64, DelegateData> byId;
    for (const DelegateData& delegate : delegates)
        byId.insert(delegate.id, delegate);
    if (byId == m_delegates)
        return;
    m_delegates = std::move(byId);
    redraw();
}

// Null when the row has no delegate id or that id is not among the known delegates. The pointer
// points into m_delegates and is only valid until the next setDelegates replaces it.
const DelegateData* PhoneListModel::delegateOf(int row) const
{
    const std::optional<qint64> id = facts(row).delegateId;
    if (!id)
        return nullptr;
    const auto found = m_delegates.constFind(*id);
    return found == m_delegates.cend() ? nullptr : &found.value();
}

// No repaint when both the mode and the selected set are unchanged.
void PhoneListModel::setAssignState(bool assignMode, const QSet<QString>& selected)
{
    if (assignMode == m_assignMode && selected == m_selected)
        return;
    m_assignMode = assignMode;
    m_selected = selected;
    redraw();
}

// Repaints every row even for the same member, since paint dims the dragged row.
void PhoneListModel::setDraggedMember(const std::optional<QString>& memberId)
{
    m_dragged = memberId;
    redraw();
}

// Accessible description of a row joins the phone line, the last call, the delegate and, in assign
// mode, the selection state with ", ", e.g. "OG: Nord | 0123, Letzter Anruf: 03.04.2024, Delegiert
// an: Meier, ausgewählt". Every other role goes to the base model.
QVariant PhoneListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::AccessibleDescriptionRole && index.isValid() && index.row() < rowCount()) {
        const PhoneListRowTexts texts = phoneListRowTexts(member(index.row()), facts(index.row()));
        QStringList parts{texts.phoneLine()};
        if (!texts.lastCall.isEmpty())
            parts << texts.lastCall;
        if (const DelegateData* delegate = delegateOf(index.row()))
            parts << QStringLiteral("Delegiert an: ") + delegate->name;
        if (m_assignMode)
            parts << (isSelected(index.row()) ? QStringLiteral("ausgewählt") : QStringLiteral("nicht ausgewählt"));
        return parts.join(QStringLiteral(", "));
    }
    return MemberRowsModel::data(index, role);
}

QString PhoneListModel::displayName(const MemberListRow& member) const
{
    return member.lastName + QStringLiteral(", ") + member.firstName;
}

// Repaints all rows through dataChanged; an empty model emits nothing, since index(rowCount() - 1)
// would not be valid.
void PhoneListModel::redraw()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// --- PhoneListRowDelegate --------------------------------------------------------------

PhoneListRowDelegate::PhoneListRowDelegate(QObject* parent) : CardRowDelegate(parent), m_accent(AppTheme::ogAccent)
{
    // Only the call button's action is turned into callRequested; other button actions are ignored
    // here.
    connect(this, &CardRowDelegate::cardButtonClicked, this, [this](int row, int action) {
        if (action == kRowCallAction)
            Q_EMIT callRequested(row);
    });
    connect(this, &CardRowDelegate::cardActivated, this, &PhoneListRowDelegate::rowActivated);
}

// A call button is offered only for rows of a PhoneListModel whose member has a number
// phoneListCallNumber accepts; otherwise the card has no buttons.
QList<CardButton> PhoneListRowDelegate::cardButtons(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const PhoneListModel*>(index.model());
    if (!model || !phoneListCallNumber(model->member(index.row())))
        return {};
    return {{kRowCallAction, QStringLiteral("Anrufen"), IconKind::phone, AppTheme::current().accentText(m_accent)}};
}

// Height = two paddings + name line + three text lines, never below a button plus its padding,
// plus the gap between cards; the width of 240 is only a hint.
QSize PhoneListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row has room for the name and three lines, so that the view measures one.
    const int height = kPadding * 2 + QFontMetrics(rowNameFont(option.font)).height() + 3 * rowLineHeight(option.font);
    return {240, std::max(height, kButton + 2 * kPadding) + kGap};
}

// The text column starts after the padding, 4 px, the leading column and 4 px more, and ends 8 px
// before the first placed button or at the card's padding when there is none.
QRect PhoneListRowDelegate::textRect(const PhoneListModel& model, int row, const QRect& rowRect) const
{
    const QRect card = cardRect(rowRect);
    const auto placed = placeButtons(cardButtons(model.index(row)), rowRect);
    const int right = placed.isEmpty() ? card.right() - kPadding : placed.first().second.left() - 8;
    const int left = card.left() + kPadding + 4 + kRowLeading + 4;
    return QRect(left, card.top() + kPadding, right - left, card.height() - 2 * kPadding);
}

// Null when the row has no known delegate. The badge is right-aligned on the name line and
// vertically centred on it.
std::optional<PhoneListRowDelegate::Badge> PhoneListRowDelegate::badgeOf(const PhoneListModel& model, int row,
                                                                         const QRect& text, const QFont& font) const
{
    const DelegateData* delegate = model.delegateOf(row);
    if (!delegate)
        return std::nullopt;
    const QFontMetricsF metrics(rowBadgeFont(font));
    // The badge takes what the member's name leaves of the line, and at least 45 % of
    // it, so that a long member name is cut before the delegate's.
    const MemberListRow& member = model.member(row);
    const qreal memberName = QFontMetricsF(rowNameFont(font))
                                 .horizontalAdvance(member.lastName + QStringLiteral(", ") + member.firstName);
    // For example a text width of 300 and a member name 200 px wide give max(60, 135, 92) = 135 px
    // for the badge.
    const int widest = std::max({60, text.width() * 45 / 100, text.width() - int(std::ceil(memberName)) - 8});
    // Whole pixels upwards: a width rounded down would cut the last letter.
    const int nameWidth =
        std::min(int(std::ceil(metrics.horizontalAdvance(delegate->name))), widest - kBadgeCloseMark - 12);
    Badge badge;
    badge.text = metrics.elidedText(delegate->name, Qt::ElideRight, nameWidth);
    const int width = nameWidth + kBadgeCloseMark + 12;
    const int height = metrics.height() + 4;
    const int nameHeight = QFontMetrics(rowNameFont(font)).height();
    badge.box = QRect(text.right() - width + 1, text.top() + (nameHeight - height) / 2, width, height);
    // The close area covers the last kBadgeCloseMark + 2 px of the badge at full height; clicks,
    // tooltips and the key mark all use this rectangle.
    badge.close = QRect(badge.box.right() - kBadgeCloseMark - 2, badge.box.top(), kBadgeCloseMark + 2, height);
    return badge;
}

std::optional<QRect> PhoneListRowDelegate::callButtonRect(const PhoneListModel& model, int row,
                                                          const QRect& rowRect) const
{
    // The first placed button is the call button, the only one cardButtons ever returns.
    const auto placed = placeButtons(cardButtons(model.index(row)), rowRect);
    if (placed.isEmpty())
        return std::nullopt;
    return placed.first().second;
}

std::optional<QRect> PhoneListRowDelegate::unassignRect(const PhoneListModel& model, int row, const QRect& rowRect,
                                                        const QFont& font) const
{
    // Recomputes the same layout paint uses, so the clickable close area always matches what is
    // drawn.
    const std::optional<Badge> badge = badgeOf(model, row, textRect(model, row, rowRect), font);
    if (!badge)
        return std::nullopt;
    return badge->close;
}

QString PhoneListRowDelegate::badgeName(const PhoneListModel& model, int row, const QRect& rowRect,
                                        const QFont& font) const
{
    const std::optional<Badge> badge = badgeOf(model, row, textRect(model, row, rowRect), font);
    return badge ? badge->text : QString();
}

// The keyboard-focus target of a row is the badge's close area; foreign models and rows past the
// end have none.
std::optional<QRect> PhoneListRowDelegate::keyMark(const QModelIndex& index, const QRect& rowRect,
                                                  const QFont& font) const
{
    const auto* model = qobject_cast<const PhoneListModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return std::nullopt;
    return unassignRect(*model, index.row(), rowRect, font);
}

bool PhoneListRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const auto* phoneModel = qobject_cast<const PhoneListModel*>(model);
    // A left-button release inside the close area asks to unassign the row and consumes the event,
    // so the base class does not also activate the row.
    if (phoneModel && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<QRect> close = unassignRect(*phoneModel, index.row(), option.rect, option.font);
        if (mouse->button() == Qt::LeftButton && close && close->contains(mouse->position().toPoint())) {
            Q_EMIT unassignRequested(index.row());
            return true;
        }
    }
    return CardRowDelegate::editorEvent(event, model, option, index);
}

bool PhoneListRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const auto* model = qobject_cast<const PhoneListModel*>(index.model());
    if (model && event->type() == QEvent::ToolTip) {
        const std::optional<QRect> close = unassignRect(*model, index.row(), option.rect, option.font);
        // The tooltip rectangle is the close area, so the tip disappears once the pointer leaves
        // it.
        if (close && close->contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Zuweisung aufheben"), view, *close);
            return true;
        }
    }
    return CardRowDelegate::helpEvent(event, view, option, index);
}

void PhoneListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const PhoneListModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const int row = index.row();
    const MemberListRow& member = model->member(row);
    const PhoneListFacts& facts = model->facts(row);
    const PhoneListRowTexts texts = phoneListRowTexts(member, facts);
    const ThemeData theme = AppTheme::current();
    const QColor accent = theme.accentText(m_accent);
    const qreal ratio = painter->device()->devicePixelRatioF();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The member being dragged is painted faint, so the list shows which row is on its way.
    if (model->isDragged(row))
        painter->setOpacity(0.35);
    paintCard(painter, option, index, cardButtons(index));
    const QRect card = cardRect(option.rect);
    // The focused card gets a 2 px accent outline, inset by 1 px so the stroke is not clipped at
    // the card's edge.
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 10, 10);
        painter->setPen(QPen(accent, 2));
        painter->drawPath(outline);
    }

    // Leading: the status and documents marks, or the tick box in assign mode.
    const QRect leading(card.left() + kPadding + 4, card.top() + kPadding, kRowLeading, card.height() - 2 * kPadding);
    // In assign mode a 20 px rounded tick box replaces the marks: filled with a check when
    // selected, outlined otherwise.
    if (model->isAssignMode()) {
        const QRectF box(leading.left() + 2, leading.center().y() - 10, 20, 20);
        QPainterPath square;
        square.addRoundedRect(box, 3, 3);
        if (model->isSelected(row)) {
            painter->fillPath(square, accent);
            painter->drawPixmap(box.topLeft().toPoint(), icons::pixmap(IconKind::check, textOnFill(accent), 20, ratio));
        } else {
            painter->setPen(QPen(accent, 2));
            painter->drawPath(square);
        }
    } else {
        // Marks that are no text, seen at 3:1 on the card, also under the pointer.
        const QColor card = cardFill(theme, true);
        // Each mark colour is adjusted to at least kMinControlContrast against the hovered card
        // fill, so it stays readable under the pointer too.
        const auto mark = [&card](const QColor& color) { return readableOn(color, card, kMinControlContrast); };
        const QColor statusColor = facts.status == CallStatus::reached ? phone_colors::reached
            : facts.status == CallStatus::missed                       ? phone_colors::missed
                                                                       : phone_colors::neverCalled;
        // Only a missed call gets the missed-call icon; reached and never-called rows share the
        // received icon and differ only by colour.
        const IconKind statusIcon = facts.status == CallStatus::missed ? IconKind::callMissed : IconKind::callReceived;
        painter->drawPixmap(leading.left() + 2, leading.top(), icons::pixmap(statusIcon, mark(statusColor), 20, ratio));
        // The documents mark sits 24 px below the status mark and is coloured like "reached" when
        // there are documents, else like "never called".
        painter->drawPixmap(leading.left() + 2, leading.top() + 24,
                            icons::pixmap(IconKind::document,
                                          mark(facts.hasDocuments ? phone_colors::reached : phone_colors::neverCalled), 20,
                                          ratio));
    }

    const QRect text = textRect(*model, row, option.rect);
    const QFont nameFont = rowNameFont(option.font);
    const QFontMetrics nameMetrics(nameFont);
    int nameRight = text.right();
    if (const std::optional<Badge> badge = badgeOf(*model, row, text, option.font)) {
        // delegateOf is not null here, because badgeOf only returns a badge when the row has a
        // delegate.
        const QColor color = delegateColor(*model->delegateOf(row), m_accent);
        const QColor ink = theme.accentText(color);
        QColor wash = color;
        wash.setAlphaF(0.15);
        QPainterPath box;
        box.addRoundedRect(QRectF(badge->box), 8, 8);
        painter->fillPath(box, wash);
        painter->setFont(rowBadgeFont(option.font));
        painter->setPen(ink);
        // The name stays 6 px from the left edge and clear of the close mark and 4 px more.
        painter->drawText(badge->box.adjusted(6, 0, -kBadgeCloseMark - 4, 0), Qt::AlignLeft | Qt::AlignVCenter, badge->text);
        const QRect close = badge->close;
        painter->drawPixmap(close.left() + (close.width() - 12) / 2, close.center().y() - 6,
                            icons::pixmap(IconKind::clear, ink, 12, ratio));
        paintKeyMarkFocus(painter, option, index);
        // The member's name ends 8 px before the badge, so a long name is cut rather than drawn
        // under it.
        nameRight = badge->box.left() - 8;
    }
    painter->setFont(nameFont);
    painter->setPen(theme.onSurface);
    painter->drawText(QRect(text.left(), text.top(), nameRight - text.left(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(texts.name, Qt::ElideRight, nameRight - text.left()));

    const int line = rowLineHeight(option.font);
    int y = text.top() + nameMetrics.height() + 2;
    painter->setFont(option.font);
    // Draws one elided line at the current y from left to the text column's end and returns where
    // the drawn text ends, capped at the available width, so the numbers can continue right after
    // the OG prefix.
    const auto drawLine = [&](const QString& value, const QColor& color, int left, const QFont& font) {
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(color);
        const int width = text.right() - left;
        painter->drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(value, Qt::ElideRight, width));
        return left + std::min(width, metrics.horizontalAdvance(value));
    };
    // The activity line is drawn and advanced past only when present; otherwise the phone line
    // moves up one line.
    if (!texts.activity.isEmpty()) {
        drawLine(texts.activity, theme.mutedText, text.left(), option.font);
        y += line;
    }
    int x = text.left();
    if (!texts.og.isEmpty())
        x = drawLine(texts.og + (texts.numbers.isEmpty() ? QStringLiteral("  ") : QStringLiteral(" | ")),
                     theme.mutedText, x, option.font);
    // Without numbers the placeholder is drawn in italic and muted, to set it apart from real
    // numbers.
    if (texts.numbers.isEmpty()) {
        QFont italic = option.font;
        italic.setItalic(true);
        drawLine(QStringLiteral("Keine Nummer"), theme.mutedText, x, italic);
    } else {
        drawLine(texts.numbers, theme.onSurface, x, option.font);
    }
    y += line;
    if (!texts.lastCall.isEmpty()) {
        QFont lastFont = option.font;
        lastFont.setPointSizeF(option.font.pointSizeF() * 0.92);
        // The last-call line uses a 92 % font, in the accent when the latest call reached the
        // member and in the missed colour otherwise.
        drawLine(texts.lastCall, theme.accentText(facts.latestReached ? m_accent : phone_colors::missed), text.left(),
                 lastFont);
    }
    painter->restore();
}

// --- PhoneListView ---------------------------------------------------------------------

PhoneListView::PhoneListView(QWidget* parent) : QListView(parent), m_accent(AppTheme::ogAccent) {}

PhoneListModel* PhoneListView::phoneModel() const
{
    return qobject_cast<PhoneListModel*>(model());
}

// Null when dragging is off, there is no phone model, or the row is out of range; otherwise a new
// QMimeData the caller must hand on or delete.
QMimeData* PhoneListView::dragDataOf(int row) const
{
    const PhoneListModel* rows = phoneModel();
    if (!m_dragEnabled || !rows || row < 0 || row >= rows->rowCount())
        return nullptr;
    return memberDragData(rows->member(row).memberId);
}

// The label is an accent pill with a drag handle and the member's name. Its width is the name plus
// 44 px, at most 200 px, so the name gets at most 156 px and is cut beyond that; the text starts
// at 32 px, after the 10 px margin, the 16 px handle and a gap.
QPixmap PhoneListView::dragLabelOf(int row) const
{
    const PhoneListModel* rows = phoneModel();
    const MemberListRow& member = rows->member(row);
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 16;
    const int textWidth = std::min(metrics.horizontalAdvance(member.lastName + QStringLiteral(", ") + member.firstName),
                                   200 - 44);
    const qreal ratio = devicePixelRatioF();
    QPixmap label(QSize(textWidth + 44, height) * ratio);
    label.setDevicePixelRatio(ratio);
    label.fill(Qt::transparent);
    QPainter p(&label);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, textWidth + 44, height), 8, 8);
    p.fillPath(shape, m_accent);
    QColor handle = textOnFill(m_accent);
    handle.setAlphaF(0.7);
    p.drawPixmap(10, (height - 16) / 2, icons::pixmap(IconKind::dragHandle, handle, 16, ratio));
    p.setFont(font);
    p.setPen(textOnFill(m_accent));
    p.drawText(QRect(32, 0, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(member.lastName + QStringLiteral(", ") + member.firstName, Qt::ElideRight, textWidth));
    return label;
}

void PhoneListView::mousePressEvent(QMouseEvent* event)
{
    // The press is forgotten first, so a press off the rows or with another button can never start
    // a drag later.
    m_pressedAt.reset();
    m_pressedRow = -1;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            m_pressedAt = event->position().toPoint();
            m_pressedRow = index.row();
        }
    }
    QListView::mousePressEvent(event);
}

void PhoneListView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts once the pointer has moved at least the platform's drag distance with the left
    // button held; clearing the press before dragging makes one press give only one drag, and
    // returning skips the base class's move handling.
    if (m_dragEnabled && m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressedRow;
        const QPoint grabbedAt = *m_pressedAt;
        m_pressedAt.reset();
        dragRow(row, grabbedAt);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PhoneListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QListView::mouseReleaseEvent(event);
}

void PhoneListView::dragRow(int row, const QPoint& grabbedAt)
{
    PhoneListModel* rows = phoneModel();
    QMimeData* data = dragDataOf(row);
    if (!data)
        return;
    const QString memberId = rows->member(row).memberId;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap label = dragLabelOf(row);
    drag->setPixmap(label);
    // The label hangs where the row was grabbed, as far as it reaches.
    const QRect rowRect = visualRect(rows->index(row));
    const QPoint offset = grabbedAt - rowRect.topLeft();
    // The hot spot is clamped into the label; for example a grab 300 px into the row with a 120 px
    // label gives a hot spot x of 119.
    drag->setHotSpot(QPoint(std::clamp(offset.x(), 0, int(label.width() / label.devicePixelRatio()) - 1),
                            std::clamp(offset.y(), 0, int(label.height() / label.devicePixelRatio()) - 1)));
    // The row is dimmed before exec, which returns only after the drop or cancel; the member id
    // was read before so the dim targets the right member.
    rows->setDraggedMember(memberId);
    drag->exec(Qt::CopyAction);
    // The drop may have changed the rows; the member is looked for again.
    if (PhoneListModel* after = phoneModel())
        after->setDraggedMember(std::nullopt);
}

void PhoneListView::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter carries the keypad modifier, which is masked out below so it activates like
    // Return; any other modifier, such as Shift with Space, leaves the key to the base class.
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    if (activates && currentIndex().isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT rowActivated(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace tavrel
