#pragma once

// The member rows of the phone list: the shared row model over one load with what the
// phone list knows of each member, a painter that draws each row as a card (status and
// documents marks or, in assign mode, a tick box; name, occupation, OG and numbers,
// the last call, the delegate), and the view from which a member is dragged onto a
// delegate of the delegate bar.

#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "domain/phone_list/phone_list_rules.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/communication/member_rows_view.h"
#include "presentation/phone_list/phone_list_rows.h"

#include <QColor>
#include <QPixmap>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QPoint>
#include <QSet>
#include <QString>

#include <optional>

class QMimeData;

namespace tavrel {

// What a dragged member carries: its member number, in a format of our own.
QMimeData* memberDragData(const QString& memberId);
// The member number a drag carries; none for any other drag.
std::optional<QString> draggedMemberId(const QMimeData* data);

// The colour a delegate is drawn in; `fallback` for a delegate without one.
QColor delegateColor(const DelegateData& delegate, const QColor& fallback);
// A delegate's round badge: a person in `color` on a wash of it (`washAlpha`), `size`
// pixels across with the person `personSize` pixels high, for a screen of `ratio`.
QPixmap delegateBadge(const QColor& color, int size, int personSize, qreal washAlpha, qreal ratio);

// The texts of one row.
struct PhoneListRowTexts {
    QString name;     // "Last, First"
    QString activity; // empty: no line
    QString og;       // "OG: " and the OG name; empty when there is none
    QString numbers;  // the numbers joined by " | "; empty: "Keine Nummer"
    QString lastCall; // "Letzter Anruf: dd.MM.yyyy", with " (nicht erreicht)"; empty: no line
    // The line with OG and numbers as it reads.
    QString phoneLine() const;
};
PhoneListRowTexts phoneListRowTexts(const MemberListRow& member, const PhoneListFacts& facts);

class PhoneListModel : public MemberRowsModel {
    Q_OBJECT
public:
    using MemberRowsModel::MemberRowsModel;

    // Shows `rows` of the join. When they are the rows already shown, the rows are only
    // drawn again, so the list keeps its place and its current row.
    void show(PhoneListJoinPtr join, MemberRows rows);
    void clearRows();
    const PhoneListJoinPtr& join() const { return m_join; }
    const PhoneListFacts& facts(int row) const { return m_join->facts(rows().at(row)); }
    // The position in the load of a shown row.
    int loadRow(int row) const { return rows().at(row); }
    // The shown row of a member number; -1 when it is not shown.
    int rowOf(const QString& memberId) const;

    void setDelegates(const QList<DelegateData>& delegates);
    // The member's delegate among those of the mode; none without one (or when the id
    // names no delegate of the mode).
    const DelegateData* delegateOf(int row) const;

    void setAssignState(bool assignMode, const QSet<QString>& selected);
    bool isAssignMode() const { return m_assignMode; }
    bool isSelected(int row) const { return m_selected.contains(member(row).memberId); }
    void setDraggedMember(const std::optional<QString>& memberId);
    bool isDragged(int row) const { return m_dragged && member(row).memberId == *m_dragged; }

    QVariant data(const QModelIndex& index, int role) const override;

protected:
    QString displayName(const MemberListRow& member) const override;

private:
    void redraw();

    PhoneListJoinPtr m_join;
    QHash<qint64, DelegateData> m_delegates;
    bool m_assignMode = false;
    QSet<QString> m_selected;
    std::optional<QString> m_dragged;
};

class PhoneListRowDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    explicit PhoneListRowDelegate(QObject* parent = nullptr);
    void setAccent(const QColor& accent) { m_accent = accent; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the phone button and the close mark of the delegate badge are, for a row
    // drawn in `rowRect` with `font`.
    std::optional<QRect> callButtonRect(const PhoneListModel& model, int row, const QRect& rowRect) const;
    std::optional<QRect> unassignRect(const PhoneListModel& model, int row, const QRect& rowRect,
                                      const QFont& font) const;
    // The delegate's name as the row's badge shows it (cut with an ellipsis when the
    // line has no room for it); empty without a delegate.
    QString badgeName(const PhoneListModel& model, int row, const QRect& rowRect, const QFont& font) const;

Q_SIGNALS:
    void callRequested(int row);
    void rowActivated(int row);
    void unassignRequested(int row);

protected:
    QList<CardButton> cardButtons(const QModelIndex& index) const override;
    // The close mark of the delegate badge: the keyboard reaches it between the card
    // and the phone button, and Enter, Space or Delete on it lift the assignment.
    std::optional<QRect> keyMark(const QModelIndex& index, const QRect& rowRect, const QFont& font) const override;
    void runKeyMark(int row) override { Q_EMIT unassignRequested(row); }

private:
    struct Badge {
        QRect box;
        QRect close;
        QString text; // the name as it fits
    };
    std::optional<Badge> badgeOf(const PhoneListModel& model, int row, const QRect& textRect,
                                 const QFont& font) const;
    QRect textRect(const PhoneListModel& model, int row, const QRect& rowRect) const;

    QColor m_accent;
};

// The list of rows. While the mode has delegates, a row moved with the mouse held down
// is dragged (as its member number) onto the delegate bar. Enter or Space activate the
// current row.
class PhoneListView : public QListView {
    Q_OBJECT
public:
    explicit PhoneListView(QWidget* parent = nullptr);

    void setMemberDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    bool isMemberDragEnabled() const { return m_dragEnabled; }
    void setAccent(const QColor& accent) { m_accent = accent; }

    // The drag of a shown row as it starts: its data and the label that follows the
    // pointer; none while dragging is off.
    QMimeData* dragDataOf(int row) const;
    QPixmap dragLabelOf(int row) const;

Q_SIGNALS:
    void rowActivated(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PhoneListModel* phoneModel() const;
    void dragRow(int row, const QPoint& grabbedAt);

    bool m_dragEnabled = false;
    QColor m_accent;
    std::optional<QPoint> m_pressedAt;
    int m_pressedRow = -1;
};

} // namespace tavrel
