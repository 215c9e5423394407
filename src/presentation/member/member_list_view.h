#pragma once

#include "core/widgets/icons.h"
#include "data/database/tables/members_table.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/communication/member_filter.h"
#include "presentation/communication/member_rows_view.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QListView>

#include <optional>

namespace tavrel {

// The members a list shows, one row each: positions in one load, served from it
// without copying the members.
class MemberListModel : public MemberRowsModel {
    Q_OBJECT
public:
    using MemberRowsModel::MemberRowsModel;

protected:
    QString displayName(const MemberListRow& member) const override;
};

// The contact actions a member row offers, in button order.
enum class MemberRowAction { call, message, email, removeSbv };

struct MemberRowButton {
    MemberRowAction action;
    QString tooltip;
    IconKind icon;
    QColor color;
};

// The buttons of one row: only those whose fields are present (an empty text counts as
// present); the removal of the SBV mark only on the SBV list.
QList<MemberRowButton> memberRowButtons(const MemberListRow& member, bool sbvOnly, const QColor& accent);

// The texts of a row: "Last, First", the local group (while the list is ordered by
// it), the occupation, and company and place of work.
struct MemberRowTexts {
    QString name;
    QString og;            // empty: no line
    QString activity;      // empty: no line
    QString workplace;     // empty and !hasWorkplace: no line
    bool hasWorkplace = false;
};
MemberRowTexts memberRowTexts(const MemberListRow& member, bool showsOg = false);
// The local-group line of a row: "OG " and the group's name, or "Ohne OG".
QString memberOgLine(const MemberListRow& member);
// Which of the lines below the name a row has, without making their texts (the list
// asks every row for its height).
struct MemberRowLines {
    bool og = false;
    bool activity = false;
    bool workplace = false;
};
MemberRowLines memberRowLines(const MemberListRow& member, bool showsOg = false);

// Paints each member as a card with its contact buttons.
class MemberRowDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    MemberRowDelegate(bool sbvOnly, QObject* parent = nullptr);
    // The hue of the message button: the data mode's accent, also on the SBV list.
    void setMessageHue(const QColor& hue) { m_accent = hue; }
    // Whether each row names its local group (the list is ordered by it).
    void setShowsOg(bool showsOg) { m_showsOg = showsOg; }
    bool showsOg() const { return m_showsOg; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the row's buttons are, for a row drawn in `rowRect`.
    QList<QPair<MemberRowButton, QRect>> buttonRects(const MemberListRow& member, const QRect& rowRect) const;

Q_SIGNALS:
    void actionTriggered(int row, tavrel::MemberRowAction action);
    void rowActivated(int row);

protected:
    QList<CardButton> cardButtons(const QModelIndex& index) const override;

private:
    QList<CardButton> cardButtonsOf(const MemberListRow& member) const;
    bool m_sbvOnly;
    bool m_showsOg = false;
    QColor m_accent;
    // The heights of the name line and of a smaller line, for the font they were taken of.
    struct LineHeights {
        QFont font;
        int name = 0;
        int small = 0;
    };
    mutable std::optional<LineHeights> m_lineHeights;
};

} // namespace tavrel
