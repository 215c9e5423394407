#pragma once

// One person on the birthday and jubilee cards and in their dialogs: the name, a few
// lines about the occasion and the contact buttons; a click beside the buttons opens
// the member card. The entry paints itself (a card may list a few hundred people), its
// buttons included. From the keyboard the entry and then each of its buttons are stops
// of the Tab order (Left and Right move between them too); Enter or Space opens the
// member or runs the button. Also the message helpers both cards share.

#include "core/state/provider.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrel {

// The card names its buttons in full; the dialogs use shorter tooltips.
enum class EntryPlace { card, dialog };

struct EntryLine {
    EntryLine(QString lineText, std::optional<theme::Shade> lineColor = std::nullopt, bool smallText = false)
        : text(std::move(lineText)), color(std::move(lineColor)), small(smallText)
    {
    }
    QString text;
    std::optional<theme::Shade> color; // none: the normal text colour
    bool small = false;          // small grey text
};

struct EntryActions {
    std::function<void()> sendMessage;
    std::function<void()> copyMessage; // empty: the entry offers no copy button
};

// Its call and message buttons take the accent of the screen that shows it.
class MemberEntry : public QWidget {
    Q_OBJECT
public:
    MemberEntry(const MemberData& member, const QList<EntryLine>& lines, EntryPlace place,
                const EntryActions& actions, std::function<void()> onOpen, QWidget* parent = nullptr);

    const MemberData& member() const { return m_member; }
    QString name() const { return m_name; }
    QStringList lines() const;
    // The tooltips of the buttons, left to right.
    QStringList actionTooltips() const;
    // Runs the button with this tooltip; false when the entry has none.
    bool trigger(const QString& tooltip);
    // Where the button of this index is drawn.
    QRect actionRect(int index) const;
    // What the keyboard is on while the entry has the focus: -1 the entry itself (Enter
    // opens the member), else the index of a button.
    int focusedPart() const { return m_focusPart; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Action {
        IconKind icon;
        QString tooltip;
        theme::Shade color;
        std::function<void()> run;
    };
    int actionAt(const QPoint& pos) const;
    void runPart(int part);
    // Moves the keyboard to the part `step` away; false at either end.
    bool stepPart(int step);
    QFont nameFont() const;
    QFont lineFont(const EntryLine& line) const;

    MemberData m_member;
    QString m_name;
    QList<EntryLine> m_lines;
    QList<Action> m_actions;
    std::function<void()> m_onOpen;
    bool m_hovered = false;
    int m_hoveredAction = -1;
    int m_pressedAction = -2; // -1: pressed beside the buttons
    int m_focusPart = -1;
};

// Whether an optional text holds something.
bool isSet(const std::optional<QString>& text);

// The settings row as it is now, without waiting. While it is not there, the error
// notice "Einstellungen werden noch geladen" on `context` and none.
std::optional<SettingsData> loadedSettingsOrNotify(state::ProviderContainer& container, QWidget* context);
// Hands the text to the settings' default messenger for the member's mobile number;
// a failure ends in "Senden fehlgeschlagen: " + reason.
void sendThroughMessenger(QWidget* context, const SettingsData& settings, const MemberData& member,
                          const QString& text);

} // namespace tavrel
