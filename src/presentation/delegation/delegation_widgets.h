#pragma once

// What the delegation screens share: their teal accent, numbered section titles, rows
// of a check box with a clickable label, the delegate's badge, and the filled button
// that shows when its work runs.

#include "core/widgets/icons.h"
#include "data/database/tables/delegates_table.h"

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace tavrel {

class Spinner;

// The delegation screens are teal in both data modes.
QColor delegationAccent();

// "1. Delegierte wählen": teal, bold, 15 points.
QLabel* delegationSectionHeader(const QString& text, QWidget* parent);
// A label in the accent's text colour.
QLabel* delegationAccentLabel(const QString& text, QWidget* parent);

// A check box followed by `content`; a click on the content runs `onClick`.
QWidget* checkRow(QAbstractButton* box, QWidget* content, QWidget* parent, std::function<void()> onClick);

// A delegate: a round badge with a person in its colour (teal without one), the name
// and, below it, the notes cut to one line.
class DelegatePersonLabel : public QWidget {
    Q_OBJECT
public:
    DelegatePersonLabel(const DelegateData& delegate, QWidget* parent = nullptr);
};

// A filled button in `fill` with a symbol; while busy it shows a turning circle and
// its busy text instead, and is disabled.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& text, const QString& busyText, IconKind icon, const QColor& fill,
               QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    QString m_text;
    QString m_busyText;
    IconKind m_icon;
    QColor m_fill;
    Spinner* m_spinner = nullptr;
    bool m_busy = false;
};

// `text` as a word-wrapped label shows it, with room to break inside words longer than
// a line (a name or a note from a file), so that no text sets the width of its window.
QString wrappableText(const QString& text);

// A filled button, in the delegation accent unless another fill is given, with a
// symbol when one is given.
QPushButton* delegationFilledButton(const QString& text, QWidget* parent, const QColor& fill = delegationAccent(),
                                    std::optional<IconKind> icon = std::nullopt);

} // namespace tavrel
