/*
 * Builds the empty-list view as a centred column of three labels: a tinted symbol, a bold title
 * and a muted message, appended in that order through StateView's addToColumn. The labels are kept
 * as members, so the title, the message and the drawn symbol can be read back and the title
 * replaced later.
 */
#include "core/widgets/empty_state.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>

namespace tavrel {

namespace {
constexpr int kSymbolSize = 72;
} // namespace

EmptyState::EmptyState(const QIcon& icon, const QString& title, const QString& message,
                       QWidget* parent)
    : StateView(parent)
{
    setObjectName(QStringLiteral("emptyState"));

    m_symbol = layout::centredImage(this);
    // The pixmap is drawn once, here, at the pixel ratio the widget reports while it is being
    // built.
    m_symbol->setPixmap(symbolPixmap(icon, devicePixelRatioF()));
    addToColumn(m_symbol);

    m_title = layout::centredText(title, this, 20, layout::Weight::bold);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    addToColumn(m_title);

    m_message = layout::centredText(message, this, 14);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    theme::setTextColor(m_message, &ThemeData::mutedText);
    addToColumn(m_message);
    // An empty message leaves its label hidden, so it takes no room in the column.
    m_message->setVisible(!message.isEmpty());
}

// Reads back the label's current text, which includes any replacement made through setTitle.
QString EmptyState::title() const
{
    return m_title->text();
}

void EmptyState::setTitle(const QString& title)
{
    m_title->setText(title);
    // The layout asks for the size again, because the new title may be longer or shorter.
    updateGeometry();
}

QString EmptyState::message() const
{
    return m_message->text();
}

QImage EmptyState::symbolImage() const
{
    return m_symbol->pixmap().toImage();
}

QPixmap EmptyState::symbolPixmap(const QIcon& icon, qreal devicePixelRatio)
{
    return icons::tinted(icon, QColor::fromRgba(0xFFBDBDBD), kSymbolSize, devicePixelRatio);
}

} // namespace tavrel
