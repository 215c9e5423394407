/*
 * Builds the dialog that lists birthdays or jubilees: a header band coloured from the theme's
 * title bar, holding the symbol, title, optional subtitle and buttons, above a scroll area whose
 * single body widget is swapped whole. Each show method clears the recorded message and headings,
 * builds a fresh body and hands it to setBody, which retires the previous one. bodyMessage and
 * groupHeadings report what was last shown. The dialog starts in the loading state and sizes
 * itself from its parent window each time it is shown.
 */
#include "presentation/dashboard/occasion_list_dialog.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Upper bound on the dialog's width in pixels.
constexpr int kMaxWidth = 600;
// Share of the parent window's height the dialog takes.
constexpr double kMaxHeightShare = 0.8;

} // namespace

OccasionListDialog::OccasionListDialog(IconKind icon, QWidget* parent)
    : QDialog(parent), m_icon(icon)
{
    setObjectName(QStringLiteral("occasionListDialog"));
    // A set share of the window, however long the list.
    layout::keepDialogSize(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("occasionHeader"));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    header->setAttribute(Qt::WA_StyledBackground, true);
    // A bar of the dialog, by the rule of every title bar.
    theme::setStyleSheet(header, [](const ThemeData& look) {
        // Labels and buttons are made transparent and take the bar's text colour, so the band
        // colour shows through behind them.
        return QStringLiteral("QWidget#occasionHeader { background-color: %1; }"
                              "QWidget#occasionHeader QLabel, QWidget#occasionHeader QToolButton "
                              "{ color: %2; background: transparent; border: none; }")
            .arg(cssColor(look.titleBarBackground), cssColor(look.titleBarText));
    });
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    auto* symbol = new QLabel(header);
    // Drawn in the bar's text colour so the symbol stands out against the band.
    theme::setPixmap(symbol, icon, &ThemeData::titleBarText, 26);
    row->addWidget(symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    font.setPixelSize(18);
    font.setBold(true);
    m_title->setFont(font);
    titles->addWidget(m_title);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    // Hidden until setHeading gives a non-empty subtitle.
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    // Holds the added header buttons followed by the close button.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(0);
    row->addLayout(m_buttons);
    column->addWidget(header);
    // Added first, so addHeaderButton finds it last in m_buttons and inserts every later button in
    // front of it.
    addHeaderButton(IconKind::clear, QStringLiteral("Schließen"), [this] { reject(); });

    m_scroll = new QScrollArea(this);
    // The body is stretched to the viewport's width, and horizontal scrolling is switched off, so
    // rows never scroll sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    // Loading stays on screen until the first fill replaces the body.
    showLoading();
}

void OccasionListDialog::setHeading(const QString& title, const QString& subtitle)
{
    // The window title follows the heading too.
    setWindowTitle(title);
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString OccasionListDialog::headingTitle() const
{
    return m_title->text();
}

QString OccasionListDialog::headingSubtitle() const
{
    return m_subtitle->text();
}

QToolButton* OccasionListDialog::addHeaderButton(IconKind icon, const QString& tooltip, std::function<void()> onClick)
{
    auto* button = new QToolButton(this);
    theme::setIcon(button, icon, &ThemeData::titleBarText, 22);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    // The close button stays the last one.
    m_buttons->insertWidget(qMax(0, m_buttons->count() - 1), button);
    return button;
}

void OccasionListDialog::setBody(QWidget* body)
{
    // The scroll area hands back the old body; deletion is deferred, so code still running inside
    // it when it is replaced can finish first.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(body);
}

void OccasionListDialog::showLoading()
{
    // Cleared so that bodyMessage is empty while loading is shown.
    m_message.clear();
    m_headings.clear();
    setBody(new LoadingIndicator(QString()));
}

void OccasionListDialog::showMessage(const QString& text)
{
    m_message = text;
    m_headings.clear();
    // Made without a parent; setBody gives it to the scroll area.
    auto* body = new QWidget;
    layout::centredColumn(body)->addWidget(layout::centredText(text, body, 15));
    setBody(body);
}

void OccasionListDialog::showEmpty(const QString& text)
{
    m_message = text;
    m_headings.clear();
    // The empty state shows a grey copy of the dialog's own symbol.
    setBody(new EmptyState(icons::icon(m_icon, Qt::gray), text, QString()));
}

void OccasionListDialog::showGroups(const QList<Group>& groups)
{
    m_message.clear();
    m_headings.clear();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 16);
    column->setSpacing(2);
    for (const Group& group : groups) {
        auto* heading = new QLabel(group.heading, body);
        heading->setObjectName(QStringLiteral("groupHeading"));
        heading->setTextFormat(Qt::PlainText);
        QFont font = heading->font();
        font.setBold(true);
        font.setPixelSize(14);
        heading->setFont(font);
        theme::setTextColor(heading, &ThemeData::primary);
        // Only the first heading sees an empty column and gets 6 pixels above it; every later
        // heading follows entries and gets 14.
        heading->setContentsMargins(8, column->count() ? 14 : 6, 8, 4);
        column->addWidget(heading);
        m_headings << group.heading;
        for (QWidget* entry : group.entries) {
            // Entries built elsewhere move into this body and are deleted with it when the next
            // body replaces it.
            entry->setParent(body);
            column->addWidget(entry);
        }
    }
    // Keeps a short list at the top instead of spread over the height.
    column->addStretch(1);
    setBody(body);
}

QString OccasionListDialog::bodyMessage() const
{
    return m_message;
}

QStringList OccasionListDialog::groupHeadings() const
{
    return m_headings;
}

QSize OccasionListDialog::preferredSizeFor(const QWidget* window)
{
    // Without a window, 800 pixels of height and the maximum width are assumed.
    const int windowHeight = window ? window->height() : 800;
    const int windowWidth = window ? window->width() : kMaxWidth;
    // A 1280×900 window gives min(600, 1248) = 600 by 720; a 500 pixel wide window gives 468.
    // Without a window the result is min(600, 568) = 568 by 640.
    return {qMin(kMaxWidth, windowWidth - 32), int(windowHeight * kMaxHeightShare)};
}

void OccasionListDialog::showEvent(QShowEvent* event)
{
    // Recomputed on every show from the parent's top-level window, so a resized main window
    // changes the next dialog's size.
    resize(preferredSizeFor(parentWidget() ? parentWidget()->window() : nullptr));
    QDialog::showEvent(event);
}

} // namespace tavrel
