#pragma once

// The look and the clicks of member lists whose rows are cards: a rounded card per row
// with icon buttons at its right, painted without a widget per row so that lists of many
// thousand members open at once. Subclasses paint the texts and name the buttons.

#include "core/widgets/icons.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractItemView;
class QAbstractItemModel;
class QFont;
class QListView;

namespace tavrel {

struct ThemeData;

// One icon button of a card; `action` is the subclass's own code for what it does.
struct CardButton {
    int action = 0;
    QString tooltip;
    IconKind icon = IconKind::people;
    QColor color;
};

class CardRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where `buttons` sit on the card of a row drawn in `rowRect`, left to right.
    static QList<QPair<CardButton, QRect>> placeButtons(const QList<CardButton>& buttons, const QRect& rowRect);

    // Lets `view` work its cards from the keyboard: Enter or Space opens the current
    // card, Left and Right move onto its mark (keyMark) and its buttons and back (Enter
    // or Space then runs the mark or the button, Delete the mark too), and the card,
    // mark or button the keyboard is on carries the focus mark.
    void attachKeyboard(QAbstractItemView* view);
    // Lets Tab and Shift+Tab go through the stops of the current card (the card, its
    // mark, its buttons) before they leave the list, in reading order; without this Tab
    // leaves the list from the card and the arrow keys alone reach the rest.
    void setTabThroughCard(bool on) { m_tabThroughCard = on; }
    // The button of the current card the keyboard is on; -1 for the card itself or its mark.
    int keyboardButton() const { return m_keyButton; }
    // Whether the keyboard is on the mark of the current card.
    bool keyboardOnMark() const { return m_keyOnMark; }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The room between a row's edge and its texts, which other lists of members keep too.
    static constexpr int kPadding = 12;

    // The fill of a card in `look`, under the pointer or not: what a mark drawn on the
    // card has to stand out from.
    static QColor cardFill(const ThemeData& look, bool hovered);

Q_SIGNALS:
    // A button of the card in `row` was clicked.
    void cardButtonClicked(int row, int action);
    // The card was clicked beside its buttons.
    void cardActivated(int row);

protected:
    static constexpr int kButton = 40;  // a button's square
    static constexpr int kGap = 12;     // below each card

    // The buttons of the card at `index`.
    virtual QList<CardButton> cardButtons(const QModelIndex& index) const = 0;
    // A mark among the card's texts that the keyboard reaches between the card and its
    // buttons (a close mark): where it is on the card at `index` drawn in `rowRect` with
    // `font`; none for a card without one.
    virtual std::optional<QRect> keyMark(const QModelIndex& index, const QRect& rowRect, const QFont& font) const;
    // What the mark of the card in `row` does, on Enter, Space or Delete.
    virtual void runKeyMark(int row);

    static QRect cardRect(const QRect& rowRect);
    // Draws the card (shaded under the mouse) and its buttons; returns the room left for
    // the texts.
    QRect paintCard(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                    const QList<CardButton>& buttons) const;
    // Draws the focus mark round the card's mark while the keyboard is on it; a subclass
    // calls it once it has drawn the mark, so that nothing covers the focus.
    void paintKeyMarkFocus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsKeyboardFocus(const QStyleOptionViewItem& option) const;
    // The keyboard comes into the list: onto the current card, or its last stop when
    // it comes back with Shift+Tab.
    bool enterCard(QObject* watched, Qt::FocusReason reason);

    QPointer<QAbstractItemView> m_view;
    int m_keyRow = -1;
    int m_keyButton = -1;
    bool m_keyOnMark = false;
    bool m_tabThroughCard = false;
};

// Sets up `list` to show the rows of `model` as the cards of `delegate`, all of the
// same height (the view measures one row, not thousands), scrolled by pixel, without
// selection and frame, on the window's background; its cards and their buttons work
// from the keyboard (attachKeyboard).
void showAsCards(QListView* list, QAbstractItemModel* model, CardRowDelegate* delegate);

} // namespace tavrel
