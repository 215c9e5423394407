/*
 * Shows the members of a list as painted cards. MemberRowsModel keeps one shared load and
 * positions into it, and gives each row the member's first and last name as its text.
 * MemberRowsDelegate asks its content rule for a member's title, lines and buttons each time it
 * paints or places buttons, and draws them on the card the base delegate paints. Buttons pass to
 * the base class with their action as an int, and clicks come back from it as actionTriggered with
 * the action cast back.
 */
#include "presentation/communication/member_rows_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "data/database/tables/members_table.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrel {

RowButton excludeButton()
{
    // Clicking this button is reported through actionTriggered as RowAction::exclude.
    return {RowAction::exclude, QStringLiteral("Ausschließen"), IconKind::removeCircle, QColor(0xFFE53935)};
}

QString joinPresent(std::initializer_list<const OptionalText*> fields)
{
    QStringList present;
    // Every pointer must be non-null. Absent or empty texts are skipped, so no separator is
    // doubled: "A", empty and "B" give "A • B".
    for (const OptionalText* field : fields)
        if (*field && !(*field)->isEmpty())
            present << **field;
    return present.join(QStringLiteral(" • "));
}

void MemberRowsModel::setRows(KeyedMembersPtr members, MemberRows rows)
{
    beginResetModel();
    m_members = std::move(members);
    // Without a load the rows are dropped too, so rowCount and member never reach into a null
    // load.
    m_rows = m_members ? std::move(rows) : MemberRows();
    endResetModel();
}

int MemberRowsModel::rowCount(const QModelIndex& parent) const
{
    // As a flat list, a valid parent has no children.
    return parent.isValid() || !m_members ? 0 : static_cast<int>(m_rows.size());
}

QVariant MemberRowsModel::data(const QModelIndex& index, int role) const
{
    // Rows past m_rows give nothing, so an index left over from before a reset cannot read out of
    // range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return displayName(member(index.row()));
    return {};
}

QString MemberRowsModel::displayName(const MemberListRow& member) const
{
    return nameFirstLast(member.firstName, member.lastName);
}

MemberRowsDelegate::MemberRowsDelegate(int lineCount, RowContentRule content, QObject* parent)
    : CardRowDelegate(parent), m_lineCount(lineCount), m_content(std::move(content))
{
    // The base class reports the action as the int that asCardButtons stored, so casting it back
    // gives the RowAction.
    connect(this, &CardRowDelegate::cardButtonClicked, this,
            [this](int row, int action) { Q_EMIT actionTriggered(row, static_cast<RowAction>(action)); });
}

QList<CardButton> MemberRowsDelegate::asCardButtons(const QList<RowButton>& buttons)
{
    QList<CardButton> cards;
    for (const RowButton& b : buttons)
        cards.append({static_cast<int>(b.action), b.tooltip, b.icon, b.color});
    return cards;
}

QList<CardButton> MemberRowsDelegate::cardButtons(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberRowsModel*>(index.model());
    // The content rule runs on every call. Any other model gets no buttons.
    return model ? asCardButtons(m_content(model->member(index.row())).buttons) : QList<CardButton>();
}

QList<QPair<RowButton, QRect>> MemberRowsDelegate::buttonRects(const MemberListRow& member, const QRect& rowRect) const
{
    QList<QPair<RowButton, QRect>> result;
    // The base class places the buttons; each one is turned back into a RowButton with its
    // rectangle.
    for (const auto& [button, rect] : placeButtons(asCardButtons(m_content(member).buttons), rowRect))
        result.append({{static_cast<RowAction>(button.action), button.tooltip, button.icon, button.color}, rect});
    return result;
}

int MemberRowsDelegate::lineHeight(const QFont& font) const
{
    // Each band is drawn 2 pixels shorter than this, which leaves a gap between lines.
    return QFontMetrics(font).height() + 6;
}

QSize MemberRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    QFont titleFont = option.font;
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    // The index is unused, so every card is the same height: two paddings, the 1.1-times title and
    // m_lineCount line heights. It is at least a button plus padding, with kGap added between
    // cards.
    const int height = kPadding * 2 + QFontMetrics(titleFont).height() + m_lineCount * lineHeight(option.font);
    return {200, std::max(height, kButton + 2 * kPadding) + kGap};
}

void MemberRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberRowsModel*>(index.model());
    if (!model)
        return;
    const RowContent content = m_content(model->member(index.row()));
    const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // paintCard returns the area left for text beside the buttons.
    const QRect text = paintCard(painter, option, index, asCardButtons(content.buttons));

    QFont titleFont = option.font;
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(look.onSurface);
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(content.title, Qt::ElideRight, text.width()));

    int y = text.top() + titleMetrics.height() + 2;
    const QFontMetrics small(option.font);
    painter->setFont(option.font);
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Lines beyond m_lineCount are dropped so that they fit the height sizeHint reserved.
    for (const RowLine& line : content.lines.mid(0, m_lineCount)) {
        QRect band(text.left(), y, text.width(), lineHeight(option.font) - 2);
        int x = band.left();
        // A tinted line gets a rounded band at 12% opacity of its tint, and its content is inset
        // by 6 pixels.
        if (line.tint) {
            QColor fill = *line.tint;
            fill.setAlphaF(0.12);
            QPainterPath path;
            path.addRoundedRect(QRectF(band), 6, 6);
            painter->fillPath(path, fill);
            x += 6;
        }
        const QColor ink = line.tint ? *line.tint : look.mutedText;
        if (line.icon) {
            // The 14-pixel icon is centred on the band, and the text starts 18 pixels later,
            // leaving a 4-pixel gap.
            painter->drawPixmap(x, band.center().y() - 7, icons::pixmap(*line.icon, ink, 14, ratio));
            x += 18;
        }
        painter->setPen(line.tint ? look.onSurface : look.mutedText);
        const QRect textRect(x, band.top(), band.right() - x - 4, band.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(line.text, Qt::ElideRight, textRect.width()));
        y += lineHeight(option.font);
    }
    painter->restore();
}

} // namespace tavrel
