#include "core/widgets/labeled_checkbox.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace tavrel {

namespace {

// A check box that asks instead of toggling itself.
class RequestingCheckBox final : public QCheckBox {
public:
    RequestingCheckBox(std::function<void(bool)> request, QWidget* parent)
        : QCheckBox(parent), m_request(std::move(request)) {}

protected:
    void nextCheckState() override { m_request(!isChecked()); }

private:
    std::function<void(bool)> m_request;
};

} // namespace

LabeledCheckbox::LabeledCheckbox(const QString& label, bool value,
                                 std::function<void(bool)> onChanged, bool enabled, bool blocked,
                                 QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_value(value), m_enabled(enabled),
      m_blocked(blocked)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);

    m_box = new RequestingCheckBox([this](bool wanted) { request(wanted); }, this);
    row->addWidget(m_box);

    m_label = new Clickable<QLabel>([this] { request(!m_value); }, label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    // The box beside it is the stop of the Tab order.
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);

    m_blockSymbol = new QLabel(this);
    theme::setPixmap(m_blockSymbol, IconKind::block, &ThemeData::mutedText, 16);
    m_blockSymbol->setToolTip(QStringLiteral("Nicht verfügbar"));
    row->addWidget(m_blockSymbol);

    refresh();
}

void LabeledCheckbox::request(bool newValue)
{
    if (!m_enabled)
        return;
    // A copy, so that an owner that rebuilds its controls in the callback cannot pull
    // the action away while it runs.
    const auto onChanged = m_onChanged;
    if (onChanged)
        onChanged(newValue);
}

void LabeledCheckbox::setValue(bool value)
{
    m_value = value;
    refresh();
}

void LabeledCheckbox::setOptionEnabled(bool enabled, bool blocked)
{
    m_enabled = enabled;
    m_blocked = blocked;
    refresh();
}

void LabeledCheckbox::setLabelBold(bool bold)
{
    m_bold = bold;
    refresh();
}

bool LabeledCheckbox::showsBlockSymbol() const
{
    return !m_blockSymbol->isHidden();
}

void LabeledCheckbox::refresh()
{
    m_box->setChecked(m_value && m_enabled);
    m_box->setEnabled(m_enabled);
    m_label->setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // Through the label's style sheet: a font given with setFont is lost once the label
    // is polished again, as the theme's colour and a new parent's style sheets do.
    QStringList font;
    if (m_bold)
        font << QStringLiteral("font-weight: bold;");
    if (!m_enabled && m_blocked)
        font << QStringLiteral("font-style: italic;");
    m_label->setStyleSheet(font.isEmpty() ? QString() : QStringLiteral("QLabel { %1 }").arg(font.join(QLatin1Char(' '))));
    theme::setTextColor(m_label, [enabled = m_enabled](const ThemeData& look) {
        return enabled ? look.onSurface : look.mutedText;
    });

    m_blockSymbol->setVisible(!m_enabled && m_blocked);
}

} // namespace tavrel
