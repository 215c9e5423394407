#pragma once

// The frame of the birthday and jubilee list dialogs: a header band in the bar colour
// of the accent (symbol, title, optional subtitle, header buttons, close button) above a
// scrolling body that shows loading, a failure, an empty text or groups of entries.

#include "core/widgets/icons.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace tavrel {

class OccasionListDialog : public QDialog {
    Q_OBJECT
public:
    struct Group {
        QString heading;
        QList<QWidget*> entries;
    };

    OccasionListDialog(IconKind icon, QWidget* parent = nullptr);

    void setHeading(const QString& title, const QString& subtitle = QString());
    QString headingTitle() const;
    QString headingSubtitle() const;
    QToolButton* addHeaderButton(IconKind icon, const QString& tooltip, std::function<void()> onClick);

    void showLoading();
    // A failure, as a line of text.
    void showMessage(const QString& text);
    // Nothing to list, as the empty state of every list.
    void showEmpty(const QString& text);
    void showGroups(const QList<Group>& groups);
    // What the body shows now: the message, or empty while groups or loading are shown.
    QString bodyMessage() const;
    QStringList groupHeadings() const;

    // At most 600 wide and 80 % of the window's height.
    static QSize preferredSizeFor(const QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setBody(QWidget* body);

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QScrollArea* m_scroll = nullptr;
    IconKind m_icon;
    QString m_message;
    QStringList m_headings;
};

} // namespace tavrel
