#pragma once

#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QDialog;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace tavrel {

// A collapsible group of a settings page: a header row (symbol, bold title, subtitle,
// chevron in the accent colour) and a content that exists only while the group is
// open. Opening builds the content anew from `buildContent`, closing deletes it, so the
// content always shows the page's current values. The header takes the keyboard focus;
// Space or Enter opens and closes the group. Input fields inside take an outline in the
// accent colour, twice as thick while they have the focus. Its colours follow the theme
// of the moment (widget_theme.h).
class SettingsSection : public QFrame {
    Q_OBJECT
public:
    SettingsSection(IconKind icon, const theme::Shade& iconColor, const QString& title, const theme::Shade& accent,
                    std::function<QWidget*()> buildContent, QWidget* parent = nullptr);

    QString title() const;
    void setSubtitle(const QString& text, const theme::Shade& color = &ThemeData::mutedText);
    QString subtitle() const;
    // A small widget right after the title (the import section's help symbol).
    void addTitleWidget(QWidget* widget);
    // Draws the title in a colour of its own (the factory reset's red).
    void setTitleColor(const theme::Shade& color);

    bool isExpanded() const { return m_content != nullptr; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!isExpanded()); }
    QWidget* header() const { return m_header; }
    // The content while open, else null.
    QWidget* content() const { return m_content; }

    // The outline of input fields in `accent` for everything inside `widget`.
    static QString fieldOutlineStyle(const QColor& accent);

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    void updateChevron();

    theme::Shade m_accent;
    std::function<QWidget*()> m_buildContent;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_chevron = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
};

// A softly tinted box in `hue` with rounded corners and a column for its content
// (notes, warnings, the danger zone), named `name` for its style.
QFrame* settingsTintedBox(const QColor& hue, QWidget* parent, const char* name);

// The small grey plain-text line of the settings pages (subtitles, explanations).
QLabel* settingsSmallLabel(const QString& text, QWidget* parent);

// The button row of a settings dialog: "Abbrechen" (rejects the dialog) at the right;
// the dialog adds its own buttons after it.
QHBoxLayout* settingsDialogButtons(QDialog* dialog);

// A row of a settings page that opens another page: symbol, title, subtitle and a
// chevron; Space, Enter or a click runs `open`.
QWidget* settingsEntryRow(IconKind icon, const theme::Shade& iconColor, const QString& title, const QString& subtitle,
                          std::function<void()> open, QWidget* parent);

} // namespace tavrel
