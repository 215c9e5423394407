#pragma once

#include <QColor>
#include <QDialog>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrel {

// The picker of a multi-value filter: a sheet at the bottom of the window with a search
// line, the shortcuts "Keine" and "Alle", one check box per option and the apply button.
// The apply button hands the working choice to `onApply` (once) and closes the sheet;
// closing it any other way (Escape, a click beside it) discards the choice.
//
// Texts are compared exactly; the working choice keeps the order in which values were
// ticked, and values of the initial choice that are not among the options stay chosen
// until "Alle" or "Keine" is used.
class MultiSelectFilterDialog : public QDialog {
    Q_OBJECT
public:
    using ApplyAction = std::function<void(const QStringList& selection)>;

    MultiSelectFilterDialog(const QString& title, const QStringList& options,
                           const QStringList& initialSelection, ApplyAction onApply,
                           QWidget* parent = nullptr);

    // Opens the sheet modally at the bottom of the window holding `context`, in the
    // accent of `context`'s screen; true when the choice was applied.
    static bool open(QWidget* context, const QString& title, const QStringList& options,
                     const QStringList& initialSelection, ApplyAction onApply);

    QStringList selection() const { return m_selected; }
    QStringList filteredOptions() const { return m_filteredOptions; }
    bool isSelected(const QString& option) const { return m_selectedSet.contains(option); }

    // What a click on an option's row does.
    void setOptionTicked(const QString& option, bool ticked);
    void selectAll();
    void selectNone();
    void apply();

    QString applyButtonText() const;
    QLineEdit* searchField() const { return m_search; }
    QAction* searchClearAction() const { return m_clearSearch; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* allButton() const { return m_allButton; }
    QPushButton* noneButton() const { return m_noneButton; }
    QListWidget* optionList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSearchChanged(const QString& text);
    void refreshTicks();
    void refreshApplyButton();
    void fitToWindow();

    QStringList m_options;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
    QStringList m_filteredOptions;
    ApplyAction m_onApply;
    bool m_applied = false;

    QLineEdit* m_search = nullptr;
    QAction* m_clearSearch = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_noneButton = nullptr;
};

} // namespace tavrel
