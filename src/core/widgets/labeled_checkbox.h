#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace tavrel {

// A check box with a clickable label. The control never changes its own value: a click
// on the box or the label reports the wanted value through `onChanged`, and the owner
// sets it with setValue. A switched-off option (`enabled` false) shows an empty box and
// a grey label and ignores clicks; marked `blocked` as well, its label is italic and a
// block symbol follows it.
class LabeledCheckbox : public QWidget {
    Q_OBJECT
public:
    LabeledCheckbox(const QString& label, bool value, std::function<void(bool)> onChanged,
                    bool enabled = true, bool blocked = false, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    bool isOptionEnabled() const { return m_enabled; }
    bool isBlocked() const { return m_blocked; }

    void setValue(bool value);
    void setOptionEnabled(bool enabled, bool blocked = false);
    // A label in bold: the mark of an option that is required.
    void setLabelBold(bool bold);

    QCheckBox* box() const { return m_box; }
    QLabel* labelWidget() const { return m_label; }
    // Whether the block symbol is part of the row (independent of the window being shown).
    bool showsBlockSymbol() const;

private:
    void refresh();
    void request(bool newValue);

    std::function<void(bool)> m_onChanged;
    bool m_value = false;
    bool m_enabled = true;
    bool m_blocked = false;
    bool m_bold = false;
    QCheckBox* m_box = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_blockSymbol = nullptr;
};

} // namespace tavrel
