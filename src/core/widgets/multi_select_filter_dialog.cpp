/*
 * Shows a frameless popup sheet, pinned to the bottom of its window, for picking several strings
 * from a list: a title with "none" and "all" shortcuts, a search field that hides non-matching
 * rows, a list of tick rows and an apply button. The ticks are held twice: m_selected keeps the
 * order in which options were ticked, and m_selectedSet answers lookups. refreshTicks copies that
 * state into the items' check states and the apply button's text after every change. open runs the
 * sheet modally, and it reports success only when apply was pressed. apply accepts the dialog and
 * then hands a copy of the ticked list to the callback.
 */
#include "core/widgets/multi_select_filter_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Shared by the delegate's row height and ShrinkingList's height, so the list's hint matches the
// rows it paints.
constexpr int rowHeight = 40;
constexpr int boxSize = 18;
constexpr int maxDialogWidth = 640;
// The sheet takes at most 60% of its window's height; an 800-pixel window caps it at 480.
constexpr double maxHeightShare = 0.6;

// One dense row: a check box (filled with the accent colour while ticked) and the text.
class TickDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Colours come from the theme of the view that paints the row.
        const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = look.primary;
            hover.setAlpha(24);
            painter->fillRect(option.rect, hover);
        }
        // An 18-pixel box 16 pixels from the row's left edge, centred and nudged 1 pixel down. For
        // a row at y 0, 40 tall, center().y() is 19, so the box spans 11 to 29.
        const QRectF box(option.rect.left() + 16, option.rect.center().y() - boxSize / 2.0 + 1,
                         boxSize, boxSize);
        // The tick comes from the check state that refreshTicks sets, not from any view selection.
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (ticked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(look.filledButtonBackground);
            painter->drawRoundedRect(box, 3, 3);
            painter->setPen(QPen(look.filledButtonText, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPolyline(QPolygonF({box.topLeft() + QPointF(4, 9.5),
                                             box.topLeft() + QPointF(7.5, 13),
                                             box.topLeft() + QPointF(14, 5.5)}));
        } else {
            QColor outline = option.palette.color(QPalette::Text);
            outline.setAlpha(150);
            painter->setPen(QPen(outline, 2));
            painter->setBrush(Qt::NoBrush);
            // Inset by 1 so the 2-pixel outline stays inside the same 18-pixel square as the
            // filled box.
            painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
        QFont font = option.font;
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        // The text starts 50 pixels in (16 margin, 18 box, 16 gap), keeps 16 on the right, and is
        // cut with an ellipsis to fit.
        const QRect textRect = option.rect.adjusted(16 + boxSize + 16, 0, -16, 0);
        const QString text = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }
};

// A list that asks for exactly the height of its visible rows, so the sheet shrinks to
// short lists and only scrolls long ones.
class ShrinkingList final : public QListWidget {
public:
    using QListWidget::QListWidget;

    QSize sizeHint() const override
    {
        int visibleRows = 0;
        // Rows hidden by the search are left out: 3 visible rows ask for 120 pixels plus the
        // frame.
        for (int row = 0; row < count(); ++row)
            visibleRows += isRowHidden(row) ? 0 : 1;
        return {QListWidget::sizeHint().width(), visibleRows * rowHeight + 2 * frameWidth()};
    }
    // At most two rows tall, so a long list can shrink and scroll while a one-row list keeps its
    // single row.
    QSize minimumSizeHint() const override { return {100, qMin(sizeHint().height(), 2 * rowHeight)}; }
};

// %5 is the accent at alpha 24, the same hover tint the delegate paints on rows.
QString sheetStyle(const ThemeData& theme)
{
    const QColor accent = theme.primary;
    return QStringLiteral(R"(
QDialog#multiSelectFilterDialog { background-color: %1; border-top: 1px solid %2; }
QFrame#sheetHandle { background-color: %3; border-radius: 2px; }
QLabel#sheetTitle { color: %4; font-size: 16px; font-weight: bold; }
QPushButton#sheetShortcut { color: %4; background: transparent; border: none; padding: 4px 8px; border-radius: 4px; }
QPushButton#sheetShortcut:hover { background-color: %5; }
QLineEdit#sheetSearch { border: 1px solid %8; border-radius: 8px; padding: 6px 8px; background-color: %1; }
QLineEdit#sheetSearch:focus { border: 2px solid %4; padding: 5px 7px; }
QListWidget#sheetOptions { border: none; background-color: %1; }
QFrame#sheetSeparator { background-color: %2; border: none; min-height: 1px; max-height: 1px; }
QPushButton#sheetApply { background-color: %6; color: %7; border: none; border-radius: 8px; padding: 12px; font-weight: 600; }
)")
        .arg(cssColor(theme.surface), cssColor(theme.divider), cssColor(QColor::fromRgba(0xFFBDBDBD)),
             cssColor(accent), cssColor(QColor(accent.red(), accent.green(), accent.blue(), 24)),
             cssColor(theme.filledButtonBackground), cssColor(theme.filledButtonText), cssColor(theme.outline));
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("sheetSeparator"));
    line->setFixedHeight(1);
    return line;
}

} // namespace

// Qt::Popup closes the sheet when the user clicks outside it, and that closing counts as a
// rejection.
MultiSelectFilterDialog::MultiSelectFilterDialog(const QString& title, const QStringList& options,
                                               const QStringList& initialSelection, ApplyAction onApply,
                                               QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_options(options),
      m_filteredOptions(options), m_onApply(std::move(onApply))
{
    setObjectName(QStringLiteral("multiSelectFilterDialog"));
    setWindowTitle(title);
    setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(this, sheetStyle);
    // Duplicates in the initial selection are dropped, and the first occurrence keeps its place.
    for (const QString& value : initialSelection) {
        if (!m_selectedSet.contains(value)) {
            m_selected << value;
            m_selectedSet.insert(value);
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(8);

    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(40, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 4, 8, 0);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    header->addWidget(titleLabel, 1);
    m_noneButton = new QPushButton(QStringLiteral("Keine"), this);
    m_allButton = new QPushButton(QStringLiteral("Alle"), this);
    for (QPushButton* button : {m_noneButton, m_allButton}) {
        button->setObjectName(QStringLiteral("sheetShortcut"));
        // Not auto-default, so Enter in the search field presses none of the buttons.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        header->addWidget(button);
    }
    column->addLayout(header);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("sheetSearch"));
    m_search->setPlaceholderText(QStringLiteral("Suchen..."));
    // Both actions start without icons; the callback given to theme::follow sets them in the
    // theme's muted text colour.
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clearSearch = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    theme::follow(m_search, "symbols", [searchSymbol, clear = m_clearSearch](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.mutedText, 20));
        clear->setIcon(icons::icon(IconKind::clear, look.mutedText, 20));
    });
    // Shown only while there is text to clear; onSearchChanged toggles it.
    m_clearSearch->setVisible(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    column->addWidget(separator(this));

    m_list = new ShrinkingList(this);
    m_list->setObjectName(QStringLiteral("sheetOptions"));
    m_list->setItemDelegate(new TickDelegate(m_list));
    // Ticks are kept as check states rather than as a selection in the view.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (const QString& option : m_options) {
        auto* item = new QListWidgetItem(option, m_list);
        // Only enabled, not user-checkable, so the view never toggles a check itself; the
        // itemClicked handler is the only thing that flips it on a click.
        item->setFlags(Qt::ItemIsEnabled);
    }
    // Lets eventFilter turn Space into a tick.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    column->addWidget(separator(this));

    m_applyButton = new QPushButton(this);
    m_applyButton->setObjectName(QStringLiteral("sheetApply"));
    m_applyButton->setAutoDefault(false);
    m_applyButton->setCursor(Qt::PointingHandCursor);
    auto* applyRow = new QHBoxLayout;
    applyRow->setContentsMargins(16, 4, 16, 0);
    applyRow->addWidget(m_applyButton);
    column->addLayout(applyRow);

    connect(m_search, &QLineEdit::textChanged, this, &MultiSelectFilterDialog::onSearchChanged);
    connect(m_clearSearch, &QAction::triggered, this, [this] { m_search->clear(); });
    // Toggles by the item's text, so options with equal text share one tick.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        setOptionTicked(item->text(), !isSelected(item->text()));
    });
    connect(m_allButton, &QPushButton::clicked, this, &MultiSelectFilterDialog::selectAll);
    connect(m_noneButton, &QPushButton::clicked, this, &MultiSelectFilterDialog::selectNone);
    connect(m_applyButton, &QPushButton::clicked, this, &MultiSelectFilterDialog::apply);

    // Sets the starting ticks and the apply button's first text.
    refreshTicks();
}

bool MultiSelectFilterDialog::open(QWidget* context, const QString& title, const QStringList& options,
                                  const QStringList& initialSelection, ApplyAction onApply)
{
    // A QPointer because the sheet may be destroyed during exec's event loop; it becomes null if
    // so.
    QPointer<MultiSelectFilterDialog> sheet = new MultiSelectFilterDialog(
        title, options, initialSelection, std::move(onApply), context ? context->window() : nullptr);
    // The sheet belongs to the window, in the accent of the screen that opened it.
    theme::setAccent(sheet, theme::accentOf(context));
    const int result = platform::Platform::messageBoxes().exec(*sheet);
    // m_applied is read before the deferred delete.
    const bool applied = sheet && sheet->m_applied;
    if (sheet)
        sheet->deleteLater();
    // Both conditions must hold; closing by a click outside leaves m_applied false.
    return applied && result == QDialog::Accepted;
}

// New ticks go at the end: ticking B and then A gives [B, A]. Calls that change nothing still
// refresh.
void MultiSelectFilterDialog::setOptionTicked(const QString& option, bool ticked)
{
    if (ticked && !m_selectedSet.contains(option)) {
        m_selected << option;
        m_selectedSet.insert(option);
    } else if (!ticked && m_selectedSet.contains(option)) {
        // removeOne is enough because m_selected never holds a duplicate.
        m_selected.removeOne(option);
        m_selectedSet.remove(option);
    }
    refreshTicks();
}

// Ticks every option, including those the search hides, in list order and without duplicates.
void MultiSelectFilterDialog::selectAll()
{
    m_selected.clear();
    m_selectedSet.clear();
    for (const QString& option : m_options) {
        if (!m_selectedSet.contains(option)) {
            m_selected << option;
            m_selectedSet.insert(option);
        }
    }
    refreshTicks();
}

void MultiSelectFilterDialog::selectNone()
{
    m_selected.clear();
    m_selectedSet.clear();
    refreshTicks();
}

void MultiSelectFilterDialog::apply()
{
    // A second press while the sheet is closing does nothing and does not call the callback again.
    if (m_applied)
        return;
    m_applied = true;
    // The copies are taken before accept, so the callback gets the list as it stood when apply was
    // pressed and does not read dialog members afterwards.
    const ApplyAction onApply = m_onApply;
    const QStringList chosen = m_selected;
    accept();
    if (onApply)
        onApply(chosen);
}

QString MultiSelectFilterDialog::applyButtonText() const
{
    // With nothing ticked the button offers to show all; 3 ticks give "3 ausgewählt — Übernehmen".
    if (m_selected.isEmpty())
        return QStringLiteral("Alle anzeigen");
    return QString::number(m_selected.size()) + QStringLiteral(" ausgewählt — Übernehmen");
}

void MultiSelectFilterDialog::onSearchChanged(const QString& text)
{
    m_clearSearch->setVisible(!text.isEmpty());
    // Lower-cased but not trimmed: a leading blank is part of what is searched for.
    const QString needle = text.toLower();
    m_filteredOptions.clear();
    for (int row = 0; row < m_options.size(); ++row) {
        // A case-insensitive substring test: "ber" lists "Berlin". An empty search lists every
        // row.
        const bool listed = needle.isEmpty() || m_options[row].toLower().contains(needle);
        m_list->setRowHidden(row, !listed);
        if (listed)
            m_filteredOptions << m_options[row];
    }
    // Tells the layout that ShrinkingList's hint changed, so the sheet can grow or shrink to fit
    // the rows now visible.
    m_list->updateGeometry();
    // A hidden sheet is fitted by showEvent instead.
    if (isVisible())
        fitToWindow();
}

void MultiSelectFilterDialog::refreshTicks()
{
    // Every row is refreshed, hidden rows included, so ticks stay right when the search changes.
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        item->setData(Qt::CheckStateRole,
                      m_selectedSet.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    refreshApplyButton();
}

void MultiSelectFilterDialog::refreshApplyButton()
{
    m_applyButton->setText(applyButtonText());
}

void MultiSelectFilterDialog::showEvent(QShowEvent* event)
{
    // Fitted before the base show, so the sheet first appears at its final place. The search field
    // takes the focus so that typing filters at once.
    fitToWindow();
    QDialog::showEvent(event);
    m_search->setFocus(Qt::PopupFocusReason);
}

bool MultiSelectFilterDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks or unticks the row under the keyboard cursor.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // With no current row, Space falls through to the list's normal handling.
        if (QListWidgetItem* item = m_list->currentItem()) {
            setOptionTicked(item->text(), !isSelected(item->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MultiSelectFilterDialog::fitToWindow()
{
    // With no parent window the sheet is only sized, and where it appears is left to Qt.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) {
        resize(qMin(sizeHint().width(), maxDialogWidth), sizeHint().height());
        return;
    }
    // In global coordinates, because the popup is a top-level window.
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int width = qMin(area.width(), maxDialogWidth);
    // The layout's full height, capped at 60% of the window's height.
    const int height = qMin(layout()->sizeHint().height(), int(area.height() * maxHeightShare));
    // Centred horizontally with its bottom edge on the window's bottom. A window at x 0, y 100,
    // 1000×800, with a 300-pixel sheet gives left 180, top 600 and a 640-pixel width.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
}

} // namespace tavrel
