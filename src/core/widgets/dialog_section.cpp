/*
 * Builds a collapsible section: a clickable header frame whose action is toggle(), and a content
 * widget below it that takes over the given children. setExpanded is the one place that shows or
 * hides the content, swaps the chevron and emits expandedChanged, and it emits only on a real
 * change.
 */
#include "core/widgets/dialog_section.h"

#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

DialogSection::DialogSection(const QString& title, const QIcon& icon,
                             const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Through Clickable the header is a Tab stop, and Enter or Space toggle the section as a click
    // does.
    auto* header = new Clickable<QFrame>([this] { toggle(); }, this);
    header->setObjectName(QStringLiteral("dialogSectionHeader"));
    header->setCursor(Qt::PointingHandCursor);
    m_header = header;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 8, 4, 8);
    headerRow->setSpacing(12);

    auto* symbol = new QLabel(header);
    // The symbol is tinted in the theme's muted text colour at 20 pixels, at the label's device
    // pixel ratio so that it stays sharp on dense screens.
    theme::follow(symbol, "pixmap", [symbol, icon](const ThemeData& look) {
        symbol->setPixmap(icons::tinted(icon, look.mutedText, 20, symbol->devicePixelRatioF()));
    });
    headerRow->addWidget(symbol);

    m_title = new QLabel(title, header);
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    headerRow->addWidget(m_title, 1);

    m_chevron = new QLabel(header);
    headerRow->addWidget(m_chevron);
    column->addWidget(header);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("dialogSectionContent"));
    auto* list = new QVBoxLayout(m_content);
    list->setContentsMargins(8, 0, 4, 8);
    list->setSpacing(4);
    for (QWidget* child : children) {
        // Reparenting moves each child into the content, whatever its parent was before.
        child->setParent(m_content);
        list->addWidget(child);
    }
    column->addWidget(m_content);

    // m_expanded already starts false, so this call only hides the content and sets the chevron;
    // it emits nothing.
    setExpanded(false);
}

QString DialogSection::title() const
{
    return m_title->text();
}

void DialogSection::setExpanded(bool expanded)
{
    // Compared before the assignment, so repeated calls with the same value still refresh the
    // content and chevron but stay silent.
    const bool changed = expanded != m_expanded;
    m_expanded = expanded;
    m_content->setVisible(expanded);
    theme::setPixmap(m_chevron, expanded ? IconKind::expandLess : IconKind::expandMore, &ThemeData::mutedText, 20);
    if (changed)
        Q_EMIT expandedChanged(expanded);
}

void DialogSection::toggle()
{
    setExpanded(!m_expanded);
}

} // namespace tavrel
