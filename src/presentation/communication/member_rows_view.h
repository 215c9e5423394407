#pragma once

// The member rows of the communication lists: a model over row numbers of one load and
// a delegate that paints each member as a card with its lines and buttons, without a
// widget per row, so that lists of many thousand members open at once.

#include "core/widgets/icons.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/communication/member_filter.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QRect>

#include <functional>
#include <initializer_list>
#include <optional>

namespace tavrel {

// What a button of a row does.
enum class RowAction { call, message, email, exclude };

struct RowButton {
    RowAction action;
    QString tooltip;
    IconKind icon;
    QColor color;
};

struct RowLine {
    QString text;
    std::optional<IconKind> icon;
    // Drawn on a band of `tint` (the accent at low opacity); otherwise small and grey.
    std::optional<QColor> tint;
};

// Everything one card shows.
struct RowContent {
    QString title;
    QList<RowLine> lines;
    QList<RowButton> buttons;
};
using RowContentRule = std::function<RowContent(const MemberListRow&)>;

// The red button that removes a member from a list ("Ausschließen").
RowButton excludeButton();

// The present, non-empty texts among `fields`, joined by " • ".
QString joinPresent(std::initializer_list<const OptionalText*> fields);

// The rows a list shows: positions in one load.
class MemberRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(KeyedMembersPtr members, MemberRows rows);
    void clear() { setRows(nullptr, {}); }
    const MemberRows& rows() const { return m_rows; }
    // Whether the model already shows exactly these rows of this load.
    bool shows(const KeyedMembersPtr& members, const MemberRows& rows) const
    {
        return m_members == members && m_rows == rows;
    }
    const MemberListRow& member(int row) const { return m_members->member(m_rows.at(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // The text a row reads as (display and accessibility).
    virtual QString displayName(const MemberListRow& member) const;

private:
    KeyedMembersPtr m_members;
    MemberRows m_rows;
};

// Paints a card per row: the title in bold, up to `lineCount` lines below it and the
// buttons at the right. Every card has the height of `lineCount` lines, so that the
// view never measures more than one row.
class MemberRowsDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    MemberRowsDelegate(int lineCount, RowContentRule content, QObject* parent = nullptr);

    RowContent contentOf(const MemberListRow& member) const { return m_content(member); }
    // Where the buttons of a row drawn in `rowRect` are.
    QList<QPair<RowButton, QRect>> buttonRects(const MemberListRow& member, const QRect& rowRect) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void actionTriggered(int row, tavrel::RowAction action);

protected:
    QList<CardButton> cardButtons(const QModelIndex& index) const override;

private:
    static QList<CardButton> asCardButtons(const QList<RowButton>& buttons);
    int lineHeight(const QFont& font) const;

    int m_lineCount;
    RowContentRule m_content;
};

} // namespace tavrel
