/*
 * Builds and paints the rows of a member list. memberRowLines decides which lines appear below the
 * name, memberRowTexts fills those lines, and memberRowButtons picks the contact buttons.
 * MemberRowDelegate hands those buttons to its card base, measures each row from the same line
 * flags using line heights cached per font, and paints the texts inside the rect the base leaves
 * for them. The base's click and activation signals come back out as the delegate's own signals,
 * with the int action cast back to MemberRowAction.
 */
#include "presentation/member/member_list_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "data/database/tables/members_table.h"

#include <QPainter>

namespace tavrel {

namespace {
const QColor kRemoveRed(0xFFE53935);
} // namespace

// Uses the same "Last, First" text that the row paints, without the local-group line because
// showsOg defaults to false.
QString MemberListModel::displayName(const MemberListRow& member) const
{
    return memberRowTexts(member).name;
}

QList<MemberRowButton> memberRowButtons(const MemberListRow& m, bool sbvOnly, const QColor& accent)
{
    QList<MemberRowButton> buttons;
    // Read from the current theme on every call, so the buttons match the light or dark look in
    // force when the row is drawn.
    const QColor neutral = AppTheme::current().isDark() ? QColor(Qt::white) : QColor(0, 0, 0, 222);
    // A member with only a landline gets just the call button; a mobile also adds the message
    // button.
    if (m.phonePrivate || m.mobilePrivate)
        buttons.append({MemberRowAction::call, QStringLiteral("Anrufen"), IconKind::phone, neutral});
    if (m.mobilePrivate)
        buttons.append({MemberRowAction::message, QStringLiteral("Nachricht"), IconKind::message, accent});
    if (m.emailPrivate || m.emailAih)
        buttons.append({MemberRowAction::email, QStringLiteral("E-Mail"), IconKind::email, neutral});
    // Appended last, so on the SBV list the removal button always ends the row.
    if (sbvOnly)
        buttons.append({MemberRowAction::removeSbv, QStringLiteral("Aus SBV entfernen"),
                        IconKind::removeCircle, kRemoveRed});
    return buttons;
}

MemberRowLines memberRowLines(const MemberListRow& m, bool showsOg)
{
    // The activity line needs a non-empty text, but the workplace line only needs one of the two
    // fields to be present, even if that field is empty.
    return {showsOg, m.activity && !m.activity->isEmpty(), m.company1 || m.workLocation};
}

QString memberOgLine(const MemberListRow& m)
{
    // A missing or blank name gives "Ohne OG"; for example, " Nord " gives "OG Nord".
    const QString og = m.ogName.value_or(QString()).trimmed();
    return og.isEmpty() ? QStringLiteral("Ohne OG") : QStringLiteral("OG ") + og;
}

MemberRowTexts memberRowTexts(const MemberListRow& m, bool showsOg)
{
    const MemberRowLines lines = memberRowLines(m, showsOg);
    MemberRowTexts texts;
    texts.name = nameLastFirst(m.lastName, m.firstName);
    if (lines.og)
        texts.og = memberOgLine(m);
    if (lines.activity)
        texts.activity = *m.activity;
    texts.hasWorkplace = lines.workplace;
    // Company "X" with place "Y" gives "X • Y", and place "Y" alone gives "Y". hasWorkplace is set
    // even when the joined text is empty, so paint still reserves the line that sizeHint counted.
    if (lines.workplace) {
        QStringList parts;
        if (m.company1)
            parts << *m.company1;
        if (m.workLocation)
            parts << *m.workLocation;
        texts.workplace = parts.join(QStringLiteral(" • "));
    }
    return texts;
}

MemberRowDelegate::MemberRowDelegate(bool sbvOnly, QObject* parent)
    : CardRowDelegate(parent), m_sbvOnly(sbvOnly), m_accent(AppTheme::ogAccent)
{
    // The base reports the action as an int; cardButtonsOf made that int from a MemberRowAction,
    // so the cast back is exact.
    connect(this, &CardRowDelegate::cardButtonClicked, this,
            [this](int row, int action) { Q_EMIT actionTriggered(row, static_cast<MemberRowAction>(action)); });
    connect(this, &CardRowDelegate::cardActivated, this, &MemberRowDelegate::rowActivated);
}

QList<CardButton> MemberRowDelegate::cardButtonsOf(const MemberListRow& member) const
{
    QList<CardButton> buttons;
    // Resolved now, so that the rows follow a switch between light and dark.
    for (const MemberRowButton& b : memberRowButtons(member, m_sbvOnly, AppTheme::current().accentText(m_accent)))
        buttons.append({static_cast<int>(b.action), b.tooltip, b.icon, b.color});
    return buttons;
}

QList<CardButton> MemberRowDelegate::cardButtons(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberListModel*>(index.model());
    // A row from any other model gets no buttons.
    return model ? cardButtonsOf(model->member(index.row())) : QList<CardButton>();
}

QList<QPair<MemberRowButton, QRect>> MemberRowDelegate::buttonRects(const MemberListRow& member,
                                                                   const QRect& rowRect) const
{
    QList<QPair<MemberRowButton, QRect>> result;
    // Places the same button list that paint draws, so the returned rects match what is on screen.
    for (const auto& [button, rect] : placeButtons(cardButtonsOf(member), rowRect))
        result.append({{static_cast<MemberRowAction>(button.action), button.tooltip, button.icon, button.color}, rect});
    return result;
}

QSize MemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list asks every row; the heights of the lines depend on the font alone.
    if (!m_lineHeights || m_lineHeights->font != option.font) {
        QFont nameFont = option.font;
        // The factor 1.15 must stay equal to the one in paint, or the rows are measured for a
        // different name font than the one drawn.
        nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
        m_lineHeights = LineHeights{option.font, QFontMetrics(nameFont).height(), QFontMetrics(option.font).height()};
    }
    const auto* model = qobject_cast<const MemberListModel*>(index.model());
    // Each extra line adds its height plus 2. With a name height of 20 and a small height of 16, a
    // row with group and activity lines is 2*kPadding + 56 high. That height is then raised to at
    // least kButton + kPadding and widened by kGap.
    int height = kPadding * 2 + m_lineHeights->name;
    if (model) {
        const MemberRowLines lines = memberRowLines(model->member(index.row()), m_showsOg);
        if (lines.og)
            height += m_lineHeights->small + 2;
        if (lines.activity)
            height += m_lineHeights->small + 2;
        if (lines.workplace)
            height += m_lineHeights->small + 2;
    }
    return {200, std::max(height, kButton + kPadding) + kGap};
}

void MemberRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemberListModel*>(index.model());
    // Rows from any other model are left unpainted.
    if (!model)
        return;
    const MemberListRow& member = model->member(index.row());
    const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
    // save and restore bracket the font and pen changes, so the painter goes back to the list in
    // its earlier state.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // paintCard draws the card and its buttons and returns the rect left over for the texts.
    const QRect text = paintCard(painter, option, index, cardButtonsOf(member));

    const MemberRowTexts texts = memberRowTexts(member, m_showsOg);
    QFont nameFont = option.font;
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    nameFont.setWeight(QFont::Medium);
    painter->setFont(nameFont);
    painter->setPen(look.onSurface);
    const QFontMetrics nameMetrics(nameFont);
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(texts.name, Qt::ElideRight, text.width()));
    // The 2-pixel steps here and below match the +2 per line in sizeHint.
    int y = text.top() + nameMetrics.height() + 2;
    const QFontMetrics small(option.font);
    if (!texts.og.isEmpty()) {
        // The key the list is ordered by, in the accent, so that the groups stand out.
        QFont ogFont = option.font;
        ogFont.setWeight(QFont::Medium);
        painter->setFont(ogFont);
        painter->setPen(look.primary);
        painter->drawText(QRect(text.left(), y, text.width(), small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(ogFont).elidedText(texts.og, Qt::ElideRight, text.width()));
        y += small.height() + 2;
    }
    painter->setFont(option.font);
    painter->setPen(look.mutedText);
    QStringList lines;
    if (!texts.activity.isEmpty())
        lines << texts.activity;
    // Tested with hasWorkplace rather than emptiness, so an empty workplace text still takes the
    // line that was measured for it.
    if (texts.hasWorkplace)
        lines << texts.workplace;
    for (const QString& line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(line, Qt::ElideRight, text.width()));
        y += small.height() + 2;
    }
    painter->restore();
}

} // namespace tavrel
