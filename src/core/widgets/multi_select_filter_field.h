#pragma once

#include "core/widgets/clickable.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;
class QLabel;

namespace tavrel {

// A compact outlined field for a filter on one member field: its label, a summary of
// the choice ("Alle", one or two values, or "<n> ausgewählt") and, at its end, a clear
// button while something is chosen. A click elsewhere on it opens the picker sheet with
// the options in the German order of the program's name lists (Ärztin among the a's,
// capitals and small letters together). The field keeps nothing: `onChanged` receives
// the new choice (an empty one lets every value pass) and the owner calls setSelected.
class MultiSelectFilterField : public Clickable<QWidget> {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const QStringList& selection)>;

    MultiSelectFilterField(const QString& label, const QStringList& options,
                           const QStringList& selected, ChangeAction onChanged, QWidget* parent = nullptr);

    void setOptions(const QStringList& options);
    void setSelected(const QStringList& selected);
    // A summary of the caller's own in place of summaryFor (the empty choice is still
    // drawn grey and italic).
    void setSummaryRule(std::function<QString(const QStringList& selected)> rule);

    QString label() const { return m_label; }
    QStringList selected() const { return m_selected; }
    // The options as the sheet offers them, in German name order (see sortedNames).
    QStringList sortedOptions() const;
    QString summary() const;
    bool showsClearButton() const;
    QToolButton* clearButton() const { return m_clear; }

    // Opens the picker (what a click on the field does); true when a choice was applied.
    bool openDialog();

    static QString summaryFor(const QStringList& selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    QRect outlineRect() const;
    int labelBand() const;

    QString m_label;
    QStringList m_options;
    QStringList m_selected;
    ChangeAction m_onChanged;
    std::function<QString(const QStringList&)> m_summaryRule;

    QLabel* m_summary = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_arrow = nullptr;
};

} // namespace tavrel
