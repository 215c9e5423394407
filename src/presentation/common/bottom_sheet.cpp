/*
 * Builds the sheet's frame: a scroll area filling the dialog, holding a column whose first row is
 * the centred drag handle. On each show the sheet takes the geometry of the window it belongs to.
 * It places itself over that window's lower part at its start share, with its height limited to
 * 30% to 85% of the window's height.
 */
#include "presentation/common/bottom_sheet.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The least and most share of the window's height the sheet can be dragged to.
constexpr int kBottomSheetMinPercent = 30;
constexpr int kBottomSheetMaxPercent = 85;

} // namespace

BottomSheet::BottomSheet(QWidget* screen, int startPercent, int spacing)
    : QDialog(screen), m_startPercent(startPercent)
{
    setSizeGripEnabled(true);
    // It opens at its share of the window and is dragged from there.
    layout::keepDialogSize(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(scroll);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 8, 16, 16);
    m_column->setSpacing(spacing);
    scroll->setWidget(m_content);
    outer->addWidget(scroll);

    auto* handle = new QFrame(m_content);
    handle->setFixedSize(40, 4);
    theme::setStyleSheet(handle, [](const ThemeData& look) {
        return QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(look.divider));
    });
    m_column->addWidget(handle, 0, Qt::AlignHCenter);
}

void BottomSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a parent there is no window to measure, so the dialog keeps its own size and limits.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect window = owner->geometry();
    setMinimumHeight(window.height() * kBottomSheetMinPercent / 100);
    setMaximumHeight(window.height() * kBottomSheetMaxPercent / 100);
    // For example, a window 800 px high with start 50 gives a height of 400 and limits of 240 and
    // 680. The top is bottom() - 399, since QRect::bottom() is top + height - 1.
    const int height = window.height() * m_startPercent / 100;
    setGeometry(window.left(), window.bottom() - height + 1, window.width(), height);
}

} // namespace tavrel
