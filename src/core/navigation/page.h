#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAction;

namespace tavrel {

class Navigator;

// One screen of the application. Pages are pushed on the navigator's stack and deleted
// when popped; their title, title-bar colour and actions show in the shared title bar.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The screen's accent, declared once: its title bar and every control on it take
    // it (see core/theme/widget_theme.h); nothing: the theme's own green.
    std::optional<QColor> accent() const { return m_accent; }
    void setAccent(std::optional<QColor> accent);
    // The accent's older names, kept while screens written before it move over.
    std::optional<QColor> titleBarColor() const { return m_accent; }
    void setTitleBarColor(std::optional<QColor> color) { setAccent(color); }

    // Buttons at the right of the title bar, in order.
    QList<QAction*> titleBarActions() const { return m_actions; }
    void setTitleBarActions(const QList<QAction*>& actions);

    // Buttons left of the title, after the back button, in order: what tells about the
    // screen's content rather than acting on it (a count, a description).
    QList<QAction*> titleBarLeadingActions() const { return m_leadingActions; }
    void setTitleBarLeadingActions(const QList<QAction*>& actions);

    // A widget shown at the left of the title bar instead of the back button
    // (the home page's menu button).
    QWidget* leadingWidget() const { return m_leading; }
    void setLeadingWidget(QWidget* widget);

    // Where the focus goes when the page opens: into its first field (a form), or onto
    // the page itself, so that Tab starts at its first control (a list whose search
    // field is to stay quiet until wanted).
    enum class OpeningFocus { firstField, page };
    OpeningFocus openingFocus() const { return m_openingFocus; }
    void setOpeningFocus(OpeningFocus focus) { m_openingFocus = focus; }

    // The refresh gesture of a desktop: F5. Pages that can reload override it.
    virtual void refresh() {}

    // The navigator that shows this page, while it is shown.
    Navigator* navigator() const;

Q_SIGNALS:
    void chromeChanged();

private:
    friend class Navigator;
    // Where the focus was when the next page was pushed, to go back to.
    QPointer<QWidget> m_returnFocus;
    QStringList m_returnFocusPath;
    OpeningFocus m_openingFocus = OpeningFocus::firstField;
    QString m_title;
    std::optional<QColor> m_accent;
    QList<QAction*> m_actions;
    QList<QAction*> m_leadingActions;
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_navigator;
};

} // namespace tavrel
