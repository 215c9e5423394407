/*
 * Draws and runs the phone list's delegate bar. DelegateBar stores the last DelegateBarContent.
 * When the content changes, it shows or hides the assign-mode hint and refills the row: an "Alle"
 * button and separator outside assign mode, then one DelegateChip per delegate. Each chip's click
 * and drop are forwarded as bar signals carrying the delegate's id. DelegateChip paints itself by
 * hand with an outline, an icon, a name cut to a fixed width and a count badge, and sizeHint adds
 * up the same widths. During a drag, a chip accepts only data from which draggedMemberId gets an
 * id, and shows as a drop target until the drag leaves or drops.
 */
#include "presentation/phone_list/delegate_bar.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/delegates_table.h"
#include "presentation/phone_list/phone_list_colors.h"
#include "presentation/phone_list/phone_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace {
// Also sets the scroll strip's fixed height, with 16 pixels added so the strip's 4-pixel top and
// bottom margins fit.
constexpr int kDelegateChipHeight = 32;
constexpr int kDelegateChipNameWidth = 180; // a longer name is cut with an ellipsis
constexpr int kDelegateChipSpacing = 8;

// The screen's colour as text in the bar.
theme::Shade accentShade(const DelegateBarContent& content)
{
    // An unset accent falls back to the local group accent, so even a default content gives the
    // hint and "Alle" a colour.
    const QColor hue = content.accent.isValid() ? content.accent : AppTheme::ogAccent;
    return [hue](const ThemeData& look) { return look.accentText(hue); };
}
} // namespace

// --- DelegateChip ------------------------------------------------------------------------

DelegateChip::DelegateChip(const DelegateData& delegate, int count, const QColor& color, bool selected,
                           QWidget* parent)
    : QAbstractButton(parent), m_id(delegate.id), m_name(delegate.name), m_count(count), m_color(color),
      m_selected(selected)
{
    setObjectName(QStringLiteral("delegateChip"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // For example, "Name (" + germanMemberCount(count) + ")", so a screen reader hears the count
    // along with the name.
    setAccessibleName(m_name + QStringLiteral(" (") + germanMemberCount(m_count) + QLatin1Char(')'));
    // The bar makes its chips again after a tap; the keyboard stays on this delegate's.
    setProperty("focusKey", QStringLiteral("delegateChip:") + QString::number(m_id));
    setToolTip(layout::plainToolTip(m_name));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString DelegateChip::shownName() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    // Always measured at demibold, whether or not the chip is selected, so the cut name stays the
    // same when the selection changes.
    return QFontMetrics(font).elidedText(m_name, Qt::ElideRight, kDelegateChipNameWidth);
}

QSize DelegateChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    const int name = QFontMetrics(bold).horizontalAdvance(shownName());
    const int badge = QFontMetrics(small).horizontalAdvance(QString::number(m_count)) + 12;
    // The width is 12 padding, 16 icon, 6 gap, the name, 8 gap, the badge (count width + 12) and
    // 12 padding. For example, a 100-pixel name and a 7-pixel "7" give 12+16+6+100+8+19+12 = 173.
    // paintEvent steps through the same sizes.
    return {12 + 16 + 6 + name + 8 + badge + 12, kDelegateChipHeight};
}

void DelegateChip::paintEvent(QPaintEvent*)
{
    const ThemeData theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is inset by one pixel so the stroke stays inside the widget; a radius of half
    // the height gives round ends.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    // While a dragged member hovers, the chip turns into a white drop target.
    QColor ink = theme.accentText(m_color);
    QColor border = m_color;
    qreal borderWidth = m_selected ? 2 : 1;
    // Drop hover takes precedence over selection; focus, checked after both, sets the border width
    // in every state.
    if (m_dropHover) {
        ink = theme.onSurface;
        QColor wash = m_color;
        wash.setAlphaF(0.25);
        p.fillPath(outline, wash);
        border = theme.onSurface;
        borderWidth = 2;
    } else if (!m_selected) {
        // An unselected chip's border is faded to 55% opacity, so the selected chip stands out
        // with a full-colour, 2-pixel border.
        border.setAlphaF(0.55);
    }
    if (hasFocus())
        borderWidth = 3;
    p.setPen(QPen(border, borderWidth));
    p.drawPath(outline);

    // The pixel ratio makes the icon render sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    int x = 12;
    p.drawPixmap(x, (height() - 16) / 2,
                 icons::pixmap(m_dropHover ? IconKind::personAdd : IconKind::person, ink, 16, ratio));
    // 22 is the 16-pixel icon plus the 6-pixel gap counted in sizeHint.
    x += 22;
    QFont nameFont = font();
    nameFont.setWeight(m_selected ? QFont::Bold : QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(ink);
    const QString name = shownName();
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
    // The text rectangle is two pixels wider than the measured advance, so the last glyph is not
    // clipped.
    p.drawText(QRect(x, 0, nameWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nameWidth + 8;
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    p.setFont(small);
    const QString count = QString::number(m_count);
    const int badgeWidth = QFontMetrics(small).horizontalAdvance(count) + 12;
    // The badge is an 18-pixel-high pill centred vertically; its radius of 9 is half that height.
    const QRectF badge(x, (height() - 18) / 2.0, badgeWidth, 18);
    QPainterPath badgeOutline;
    badgeOutline.addRoundedRect(badge, 9, 9);
    p.setPen(QPen(ink, 1));
    p.drawPath(badgeOutline);
    p.drawText(badge, Qt::AlignCenter, count);
}

void DelegateChip::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a member id is ignored, so it neither highlights the chip nor reaches
    // dropEvent.
    if (!draggedMemberId(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropHover = true;
    update();
}

void DelegateChip::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropHover = false;
    update();
    QAbstractButton::dragLeaveEvent(event);
}

void DelegateChip::dropEvent(QDropEvent* event)
{
    // The highlight is cleared before the id is checked, so it never stays on after a drop,
    // whether or not the drop is accepted.
    m_dropHover = false;
    update();
    const std::optional<QString> memberId = draggedMemberId(event->mimeData());
    if (!memberId) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The chip only reports the member; DelegateBar adds this chip's delegate id when it passes
    // the drop on.
    Q_EMIT memberDropped(*memberId);
}

// --- DelegateBar ---------------------------------------------------------------------------

DelegateBar::DelegateBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("delegateBar"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 4, 16, 4);
    m_column->setSpacing(4);

    m_hint = new QWidget(this);
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    m_hintIcon = new QLabel(m_hint);
    hint->addWidget(m_hintIcon);
    m_hintLabel = new QLabel(m_hint);
    m_hintLabel->setTextFormat(Qt::PlainText);
    m_hintLabel->setMinimumWidth(0);
    // An ignored horizontal policy with a zero minimum width lets a long hint be squeezed instead
    // of widening the bar.
    m_hintLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hint->addWidget(m_hintLabel, 1);
    m_deselect = new QPushButton(QStringLiteral("Abwählen"), m_hint);
    m_deselect->setObjectName(QStringLiteral("deselectButton"));
    m_deselect->setProperty("variant", QStringLiteral("text"));
    m_deselect->setCursor(Qt::PointingHandCursor);
    // Signal to signal: a click on "Abwählen" is forwarded unchanged as selectionCleared.
    connect(m_deselect, &QPushButton::clicked, this, &DelegateBar::selectionCleared);
    hint->addWidget(m_deselect);
    m_column->addWidget(m_hint);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The chips are the stops of the Tab order, not the strip that holds them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    // The strip scrolls sideways only; its fixed height leaves no room for a vertical bar.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(kDelegateChipHeight + 16);
    auto* strip = new QWidget(scroll);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 4, 0, 4);
    m_row->setSpacing(kDelegateChipSpacing);
    scroll->setWidget(strip);
    m_column->addWidget(scroll);
    // Fills the row from the default content, so "Alle" exists before setContent is first called.
    rebuild();
}

DelegateChip* DelegateBar::chip(qint64 delegateId) const
{
    // This is a linear search, and it returns null when the current row has no chip for the id.
    for (DelegateChip* c : m_chips)
        if (c->delegateId() == delegateId)
            return c;
    return nullptr;
}

QString DelegateBar::hintText() const
{
    // The label keeps its last text after assign mode ends, so the text is returned only while the
    // mode is on.
    return m_content.assignMode ? m_hintLabel->text() : QString();
}

void DelegateBar::setContent(const DelegateBarContent& content)
{
    // Equal content is skipped only when a row has been built. A row with neither "Alle" nor chips
    // (assign mode without delegates) is rebuilt on every call.
    if (content == m_content && (m_all || !m_chips.isEmpty()))
        return;
    m_content = content;
    rebuild();
}

void DelegateBar::rebuild()
{
    // The hint first: when "Abwählen" goes, the keyboard moves on to the first chip.
    const theme::Shade accent = accentShade(m_content);
    m_hint->setVisible(m_content.assignMode);
    if (m_content.assignMode) {
        QFont font = m_hintLabel->font();
        // With nothing selected, the hint is an italic instruction with no tick and no "Abwählen".
        // With, say, 3 selected, it reads "3 ausgewählt — …" in demibold and the accent colour.
        if (m_content.selectionCount == 0) {
            m_hintLabel->setText(QStringLiteral("Antippen zum Auswählen · Lang drücken & ziehen"));
            font.setItalic(true);
            font.setWeight(QFont::Normal);
            theme::setTextColor(m_hintLabel, [](const ThemeData& look) { return look.accentText(phone_colors::assignHint); });
        } else {
            m_hintLabel->setText(QString::number(m_content.selectionCount)
                                 + QStringLiteral(" ausgewählt — Delegierten antippen zum Zuweisen"));
            font.setItalic(false);
            font.setWeight(QFont::DemiBold);
            theme::setTextColor(m_hintLabel, accent);
        }
        m_hintLabel->setFont(font);
        m_hintIcon->setVisible(m_content.selectionCount > 0);
        // The tick pixmap is set even while it is hidden, so it is ready when the selection count
        // rises above zero.
        theme::setPixmap(m_hintIcon, IconKind::check, accent, 16);
        m_deselect->setVisible(m_content.selectionCount > 0);
    }

    // Usually inside a chip's own click or drop; the keyboard stays on its delegate.
    layout::refill(m_row, [this] { fillRow(); });
}

void DelegateBar::fillRow()
{
    // The previous chips and "Alle" are forgotten first, so chip() and allChip() return only
    // widgets from this fill.
    m_chips.clear();
    m_all = nullptr;
    QWidget* strip = m_row->parentWidget();
    const theme::Shade accent = accentShade(m_content);
    if (!m_content.assignMode) {
        // "Alle" counts as selected when no delegate id is chosen.
        const bool allSelected = !m_content.selected;
        m_all = new QPushButton(QStringLiteral("Alle"), strip);
        m_all->setObjectName(QStringLiteral("allChip"));
        m_all->setCursor(Qt::PointingHandCursor);
        m_all->setProperty("selected", allSelected);
        const theme::Shade ink = allSelected ? accent : theme::Shade(&ThemeData::mutedText);
        theme::setIcon(m_all, IconKind::people, ink, 14);
        // A selected "Alle" has a 2-pixel border in its ink; otherwise the border is 1 pixel of
        // the on-surface colour at 35% opacity.
        theme::setStyleSheet(m_all, [allSelected, ink](const ThemeData& look) {
            QColor quiet = look.onSurface;
            quiet.setAlphaF(0.35);
            return QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 14px; padding: 4px 12px;"
                                  " background: transparent; color: %3; font-weight: %4; }"
                                  " QPushButton:focus { border-width: 3px; }")
                .arg(allSelected ? 2 : 1)
                .arg(cssColor(allSelected ? ink(look) : quiet), cssColor(ink(look)),
                     allSelected ? QStringLiteral("bold") : QStringLiteral("normal"));
        });
        m_all->setProperty("focusKey", QStringLiteral("delegateChip:all"));
        connect(m_all, &QPushButton::clicked, this, &DelegateBar::allChosen);
        m_row->addWidget(m_all);
        auto* separator = new QFrame(strip);
        separator->setFrameShape(QFrame::VLine);
        separator->setFixedSize(1, 24);
        theme::setStyleSheet(separator,
                             [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
        m_row->addWidget(separator);
    }
    for (const DelegateData& delegate : m_content.delegates) {
        // In assign mode, no chip is drawn as selected.
        const bool selected = !m_content.assignMode && m_content.selected == delegate.id;
        // A delegate missing from counts shows 0 members.
        auto* c = new DelegateChip(delegate, m_content.counts.value(delegate.id, 0),
                                   delegateColor(delegate, m_content.plainColor), selected, strip);
        // The id is copied into each lambda, so every chip's signals carry their own delegate's
        // id.
        const qint64 id = delegate.id;
        connect(c, &QAbstractButton::clicked, this, [this, id] { Q_EMIT delegateTapped(id); });
        connect(c, &DelegateChip::memberDropped, this,
                [this, id](const QString& memberId) { Q_EMIT memberDropped(id, memberId); });
        m_row->addWidget(c);
        m_chips << c;
    }
    // The trailing stretch packs the chips to the left.
    m_row->addStretch(1);
}

} // namespace tavrel
