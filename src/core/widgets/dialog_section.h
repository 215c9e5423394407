#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;

namespace tavrel {

// A collapsible group inside a dialog: a header row (grey symbol, bold title, chevron)
// that opens or closes the section on a click; it starts closed. The children are
// listed one below the other while it is open.
class DialogSection : public QWidget {
    Q_OBJECT
public:
    DialogSection(const QString& title, const QIcon& icon, const QList<QWidget*>& children,
                  QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void toggle();

    QString title() const;
    QWidget* header() const { return m_header; }
    QWidget* content() const { return m_content; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_chevron = nullptr;
    QWidget* m_content = nullptr;
    bool m_expanded = false;
};

} // namespace tavrel
