/*
 * Each setter stores one part of the page's title-bar look and emits chromeChanged so listeners
 * can redraw it. Title and accent return early when the value is unchanged; the action lists and
 * leading widget emit on every call.
 */
#include "core/navigation/page.h"

#include "core/navigation/navigator.h"
#include "core/theme/widget_theme.h"

namespace tavrel {

Page::Page(QWidget* parent) : QWidget(parent) {}

void Page::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT chromeChanged();
}

void Page::setAccent(std::optional<QColor> accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    // The accent also goes to the theme so the page's controls take it, before the signal is sent.
    theme::setAccent(this, accent);
    Q_EMIT chromeChanged();
}

void Page::setTitleBarActions(const QList<QAction*>& actions)
{
    m_actions = actions;
    Q_EMIT chromeChanged();
}

void Page::setTitleBarLeadingActions(const QList<QAction*>& actions)
{
    m_leadingActions = actions;
    Q_EMIT chromeChanged();
}

void Page::setLeadingWidget(QWidget* widget)
{
    m_leading = widget;
    Q_EMIT chromeChanged();
}

Navigator* Page::navigator() const
{
    // m_navigator is a guarded pointer, so this gives null once that widget is destroyed or when
    // it is no Navigator.
    return qobject_cast<Navigator*>(m_navigator.data());
}

} // namespace tavrel
