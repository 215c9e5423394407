#pragma once

// The bar of delegate chips between the counter line and the member rows of the phone
// list: "Alle" and one chip per delegate with the number of members assigned. A tap
// shows one delegate's members; in assign mode a tap hands the selected members to the
// delegate; every chip takes members dragged onto it.

#include "data/database/tables/delegates_table.h"
#include "domain/phone_list/phone_list_rules.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrel {

// What the bar shows.
struct DelegateBarContent {
    QList<DelegateData> delegates;
    DelegateMemberCounts counts;
    std::optional<qint64> selected;
    bool assignMode = false;
    int selectionCount = 0;
    QColor accent;      // the screen's colour ("Alle", the hint's tick)
    QColor plainColor;  // the colour of a delegate without one of its own
    bool operator==(const DelegateBarContent&) const = default;
};

// One delegate: a person symbol, the name and the number of its members, in the
// delegate's colour; highlighted while a dragged member hovers over it.
class DelegateChip : public QAbstractButton {
    Q_OBJECT
public:
    DelegateChip(const DelegateData& delegate, int count, const QColor& color, bool selected,
                 QWidget* parent = nullptr);

    qint64 delegateId() const { return m_id; }
    QString name() const { return m_name; }
    int count() const { return m_count; }
    bool isSelected() const { return m_selected; }
    bool isDropHover() const { return m_dropHover; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void memberDropped(const QString& memberId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString shownName() const;

    qint64 m_id;
    QString m_name;
    int m_count;
    QColor m_color;
    bool m_selected;
    bool m_dropHover = false;
};

class DelegateBar : public QWidget {
    Q_OBJECT
public:
    explicit DelegateBar(QWidget* parent = nullptr);

    // Shows the content; the chips are made again only when it changed.
    void setContent(const DelegateBarContent& content);
    const DelegateBarContent& content() const { return m_content; }

    // For tests and the keyboard: what the bar shows.
    QPushButton* allChip() const { return m_all; }
    QList<DelegateChip*> chips() const { return m_chips; }
    DelegateChip* chip(qint64 delegateId) const;
    // The hint line of assign mode; empty outside it.
    QString hintText() const;
    QPushButton* deselectButton() const { return m_deselect; }

Q_SIGNALS:
    void allChosen();
    void delegateTapped(qint64 delegateId);
    void memberDropped(qint64 delegateId, const QString& memberId);
    void selectionCleared();

private:
    void rebuild();
    // The chips of the row, made again.
    void fillRow();

    DelegateBarContent m_content;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_hint = nullptr;
    QLabel* m_hintIcon = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_deselect = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_all = nullptr;
    QList<DelegateChip*> m_chips;
};

} // namespace tavrel
