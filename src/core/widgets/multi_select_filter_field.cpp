/*
 * Draws and drives the compact filter field. The constructor builds a row of an eliding summary
 * label, a clear button and a drop-down arrow below a band left free for the label, and refresh
 * fills them from m_selected. paintEvent draws the rounded outline with a gap where the label text
 * sits on it. A click (through Clickable) or Space, Return or Enter opens MultiSelectFilterDialog
 * with the sorted options and the current choice, handing it m_onChanged. Neither that path nor
 * the clear button changes m_selected; only setSelected does, so the owner must call it for the
 * field to show a new choice.
 */
#include "core/widgets/multi_select_filter_field.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/name_collation.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/multi_select_filter_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tavrel {

namespace {

// Pixel size of the label font. labelBand and paintEvent both use it, so the band reserved above
// the summary matches the label drawn in it.
constexpr int labelPixelSize = 12;

} // namespace

MultiSelectFilterField::MultiSelectFilterField(const QString& label, const QStringList& options,
                                               const QStringList& selected, ChangeAction onChanged,
                                               QWidget* parent)
    : Clickable<QWidget>([this] { openDialog(); }, parent), m_label(label), m_options(options), m_selected(selected),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("multiSelectFilterField"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);

    auto* row = new QHBoxLayout(this);
    // The top margin is the label band, so the summary row starts below the label that paintEvent
    // draws across the outline.
    row->setContentsMargins(12, labelBand(), 4, 2);
    row->setSpacing(4);

    m_summary = new ElidingLabel(this);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_summary, 1);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearFilter"));
    theme::setIcon(m_clear, IconKind::clear, &ThemeData::mutedText, 18);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setToolTip(QStringLiteral("Auswahl aufheben"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_clear);
    // Hands the owner an empty choice, which lets every value pass; the field shows the old choice
    // until the owner calls setSelected.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // A copy is called, so the callable stays alive even if the owner deletes or rebuilds the
        // field inside the call.
        const ChangeAction onChanged = m_onChanged;
        if (onChanged)
            onChanged({});
    });

    m_arrow = new QLabel(this);
    theme::setPixmap(m_arrow, IconKind::dropDown, &ThemeData::mutedText, 22);
    // Clicks on the arrow fall through to the field, so they open the picker like a click anywhere
    // else on it.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_arrow);

    refresh();
}

void MultiSelectFilterField::setOptions(const QStringList& options)
{
    // Nothing shown depends on the options, so there is no refresh; they are read only when the
    // picker opens.
    m_options = options;
}

void MultiSelectFilterField::setSelected(const QStringList& selected)
{
    m_selected = selected;
    refresh();
}

void MultiSelectFilterField::setSummaryRule(std::function<QString(const QStringList&)> rule)
{
    m_summaryRule = std::move(rule);
    refresh();
}

QStringList MultiSelectFilterField::sortedOptions() const
{
    return sortedNames(m_options);
}

QString MultiSelectFilterField::summaryFor(const QStringList& selected)
{
    if (selected.isEmpty())
        return QStringLiteral("Alle");
    // For example {"b", "a"} gives "a, b" in name order, while three values give "3 ausgewählt".
    if (selected.size() <= 2)
        return sortedNames(selected).join(QStringLiteral(", "));
    return QString::number(selected.size()) + QStringLiteral(" ausgewählt");
}

QString MultiSelectFilterField::summary() const
{
    return m_summary->text();
}

bool MultiSelectFilterField::showsClearButton() const
{
    return !m_clear->isHidden();
}

void MultiSelectFilterField::refresh()
{
    // An empty choice means no filter. It shows grey and italic with the arrow, while a real
    // choice shows the clear button in the arrow's place.
    const bool all = m_selected.isEmpty();
    m_summary->setText(m_summaryRule ? m_summaryRule(m_selected) : summaryFor(m_selected));
    QFont font = m_summary->font();
    font.setPixelSize(13);
    font.setItalic(all);
    m_summary->setFont(font);
    theme::setTextColor(m_summary, [all](const ThemeData& look) { return all ? look.mutedText : look.onSurface; });
    m_clear->setVisible(!all);
    m_arrow->setVisible(all);
    // Only a summary of three or more values hides names, so only then does the tooltip list them
    // all in order.
    setToolTip(m_selected.size() > 2 ? layout::plainToolTip(sortedNames(m_selected).join(QStringLiteral(", ")))
                                     : QString());
}

bool MultiSelectFilterField::openDialog()
{
    return MultiSelectFilterDialog::open(this, m_label, sortedOptions(), m_selected, m_onChanged);
}

int MultiSelectFilterField::labelBand() const
{
    QFont small = font();
    small.setPixelSize(labelPixelSize);
    return QFontMetrics(small).height();
}

QRect MultiSelectFilterField::outlineRect() const
{
    // The outline starts half a band down, so its top edge runs through the middle of the label.
    // With a band of 16 px it sits at y = 8.
    return rect().adjusted(1, labelBand() / 2, -1, -1);
}

QSize MultiSelectFilterField::sizeHint() const
{
    return {200, labelBand() + 36};
}

QSize MultiSelectFilterField::minimumSizeHint() const
{
    return {120, labelBand() + 36};
}

void MultiSelectFilterField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont small = font();
    small.setPixelSize(labelPixelSize);
    const QFontMetrics metrics(small);
    // labelRect adds 4 px on each side of the elided text, and drawText takes them off again, so
    // the notch in the outline is a little wider than the text.
    const QString labelText = metrics.elidedText(m_label, Qt::ElideRight, width() - 32);
    const QRect labelRect(12, 0, metrics.horizontalAdvance(labelText) + 8, labelBand());

    // The outline is interrupted where the label sits on it.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(outlineRect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QPainterPath notch;
    notch.addRect(QRectF(labelRect));
    const bool focused = hasFocus();
    const ThemeData& look = theme::of(this);
    const QColor border = focused ? look.focusedOutline : look.mutedText;
    painter.setPen(QPen(border, focused ? 2 : 1));
    QPainterPath clip;
    clip.addRect(QRectF(rect()));
    painter.setClipPath(clip.subtracted(notch));
    painter.drawPath(outline);
    painter.setClipping(false);

    painter.setFont(small);
    painter.setPen(focused ? look.primary : look.mutedText);
    painter.drawText(labelRect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, labelText);
}

void MultiSelectFilterField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        openDialog();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrel
