#include "presentation/member/member_list_view.h"

#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tavrel {

namespace {
constexpr int kButton = 40;
constexpr int kGap = 12;     // below each card
constexpr int kPadding = 12; // inside the card
const QColor kRemoveRed(0xFFE53935);
} // namespace

void MemberListModel::setMembers(QList<MemberData> members)
{
    beginResetModel();
    m_members = std::move(members);
    endResetModel();
}

int MemberListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_members.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_members.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return memberRowTexts(m_members.at(index.row())).name;
    return {};
}

QList<MemberRowButton> memberRowButtons(const MemberData& m, bool sbvOnly, const QColor& accent)
{
    QList<MemberRowButton> buttons;
    const QColor neutral = AppTheme::effectiveBrightness() == Brightness::dark ? QColor(Qt::white)
                                                                                 : QColor(0, 0, 0, 222);
    if (m.phonePrivate || m.mobilePrivate)
        buttons.append({MemberRowAction::call, QStringLiteral("Anrufen"), IconKind::phone, neutral});
    if (m.mobilePrivate)
        buttons.append({MemberRowAction::message, QStringLiteral("Nachricht"), IconKind::message, accent});
    if (m.emailPrivate || m.emailAih)
        buttons.append({MemberRowAction::email, QStringLiteral("E-Mail"), IconKind::email, neutral});
    if (sbvOnly)
        buttons.append({MemberRowAction::removeSbv, QStringLiteral("Aus SBV entfernen"),
                        IconKind::removeCircle, kRemoveRed});
    return buttons;
}

MemberRowTexts memberRowTexts(const MemberData& m)
{
    MemberRowTexts texts;
    texts.name = m.lastName + QStringLiteral(", ") + m.firstName;
    if (m.activity && !m.activity->isEmpty())
        texts.activity = *m.activity;
    QStringList parts;
    if (m.company1)
        parts << *m.company1;
    if (m.workLocation)
        parts << *m.workLocation;
    texts.hasWorkplace = !parts.isEmpty();
    texts.workplace = parts.join(QStringLiteral(" • "));
    return texts;
}

MemberRowDelegate::MemberRowDelegate(bool sbvOnly, QObject* parent)
    : QStyledItemDelegate(parent), m_sbvOnly(sbvOnly), m_accent(AppTheme::ogAccent)
{
}

QRect MemberRowDelegate::cardRect(const QRect& rowRect) const
{
    return rowRect.adjusted(0, 0, 0, -kGap);
}

QList<QPair<MemberRowButton, QRect>> MemberRowDelegate::buttonRects(const MemberData& member,
                                                                   const QRect& rowRect) const
{
    const QRect card = cardRect(rowRect);
    const QList<MemberRowButton> buttons = memberRowButtons(member, m_sbvOnly, m_accent);
    QList<QPair<MemberRowButton, QRect>> result;
    int right = card.right() - kPadding + 1;
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        const QRect r(right - kButton, card.center().y() - kButton / 2, kButton, kButton);
        result.prepend({*it, r});
        right -= kButton;
    }
    return result;
}

QSize MemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberListModel*>(index.model());
    const QFontMetrics small(option.font);
    QFont nameFont = option.font;
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    int height = kPadding * 2 + QFontMetrics(nameFont).height();
    if (model) {
        const MemberRowTexts texts = memberRowTexts(model->member(index.row()));
        if (!texts.activity.isEmpty())
            height += small.height() + 2;
        if (texts.hasWorkplace)
            height += small.height() + 2;
    }
    return {200, std::max(height, kButton + kPadding) + kGap};
}

void MemberRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberListModel*>(index.model());
    if (!model)
        return;
    const MemberData& member = model->member(index.row());
    const ThemeData theme = AppTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor fill = theme.surface;
    if (option.state & QStyle::State_MouseOver)
        fill = theme.isDark() ? fill.lighter(130) : fill.darker(104);
    painter->fillPath(path, fill);
    painter->setPen(QPen(theme.divider, 1));
    painter->drawPath(path);

    const auto buttons = buttonRects(member, option.rect);
    const int textRight = buttons.isEmpty() ? card.right() - kPadding : buttons.first().second.left() - 8;
    QRect text(card.left() + kPadding + 4, card.top() + kPadding, textRight - card.left() - kPadding - 4,
               card.height() - 2 * kPadding);

    const MemberRowTexts texts = memberRowTexts(member);
    QFont nameFont = option.font;
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    nameFont.setWeight(QFont::Medium);
    painter->setFont(nameFont);
    painter->setPen(theme.onSurface);
    const QFontMetrics nameMetrics(nameFont);
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(texts.name, Qt::ElideRight, text.width()));
    int y = text.top() + nameMetrics.height() + 2;
    painter->setFont(option.font);
    painter->setPen(theme.mutedText);
    const QFontMetrics small(option.font);
    QStringList lines;
    if (!texts.activity.isEmpty())
        lines << texts.activity;
    if (texts.hasWorkplace)
        lines << texts.workplace;
    for (const QString& line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(line, Qt::ElideRight, text.width()));
        y += small.height() + 2;
    }

    for (const auto& [button, rect] : buttons) {
        const QPixmap pm = icons::pixmap(button.icon, button.color, 22, painter->device()->devicePixelRatioF());
        painter->drawPixmap(rect.center() - QPoint(11, 11), pm);
    }
    painter->restore();
}

bool MemberRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto* members = qobject_cast<const MemberListModel*>(model);
    if (!members)
        return false;
    const QPoint pos = mouse->position().toPoint();
    if (!cardRect(option.rect).contains(pos))
        return false;
    for (const auto& [button, rect] : buttonRects(members->member(index.row()), option.rect)) {
        if (rect.contains(pos)) {
            Q_EMIT actionTriggered(index.row(), button.action);
            return true;
        }
    }
    Q_EMIT rowActivated(index.row());
    return true;
}

bool MemberRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* members = qobject_cast<const MemberListModel*>(index.model());
    if (members && event->type() == QEvent::ToolTip) {
        for (const auto& [button, rect] : buttonRects(members->member(index.row()), option.rect)) {
            if (rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), button.tooltip, view, rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace tavrel
