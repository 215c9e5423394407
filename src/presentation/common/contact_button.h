#pragma once

#include "core/state/provider.h"
#include "core/widgets/icons.h"
#include "data/database/tables/settings_table.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace tavrel {

struct ThemeData;

// The small square icon button through which member cards and contact lists offer a
// call, a message or an e-mail: 40 x 40, the icon at size 22, a tooltip and the action.
//
// Icon colour: `neutralColor()` (white) stands for the neutral colour, which is white in
// a dark theme and black at 87 % opacity in a light one; no colour means the theme's
// primary colour, which is the accent of the screen that shows the button; any other
// colour is used as given.
class ContactButton : public QWidget {
    Q_OBJECT
public:
    ContactButton(IconKind icon, const QString& tooltip, std::function<void()> onPressed,
                  std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    static QColor neutralColor() { return QColor(Qt::white); }
    // The colour the icon is drawn in under `theme`.
    static QColor iconColorFor(const std::optional<QColor>& color, const ThemeData& theme);

    IconKind iconKind() const { return m_icon; }
    QString tooltip() const;
    QColor iconColor() const { return m_iconColor; }
    QToolButton* button() const { return m_button; }
    // What a press does.
    void click();

private:
    IconKind m_icon;
    QColor m_iconColor;
    QToolButton* m_button = nullptr;
};

// Runs a user action so that its failure never escapes the click handler: a failure
// ends in the error notice `failurePrefix` + reason on `context` (while its screen is
// still open).
void runGuarded(QWidget* context, const QString& failurePrefix, const std::function<void()>& action);

// Runs `action` with the settings row as soon as it has been read (at once when it is
// there; while it loads, when it arrives). A failed read
// ends in the error notice "Fehler beim Laden der Einstellungen: " + reason on `context`
// and `action` does not run; a failure of `action` ends in `failurePrefix` + reason, as
// runGuarded. The action runs also when the screen of `context` has been closed
// meanwhile (its notices are then dropped); it must not rely on that screen.
void withSettingsRow(state::ProviderContainer& container, QWidget* context, const QString& failurePrefix,
                     std::function<void(const SettingsData&)> action);

} // namespace tavrel
