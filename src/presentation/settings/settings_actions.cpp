#include "presentation/settings/settings_actions.h"

#include "core/theme/app_theme.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/settings/settings_screen.h"

#include <QLabel>

namespace tavrel {

namespace {

QWidget* notYetAvailable(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Noch nicht verfügbar"), parent);
    label->setObjectName(QStringLiteral("notYetAvailable"));
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    layout::setTextColor(label, AppTheme::current().mutedText);
    return label;
}

} // namespace

QWidget* SettingsActions::notificationControls(QWidget* parent)
{
    return notYetAvailable(parent);
}

QWidget* SettingsActions::jubileeResetButton(QWidget*)
{
    return nullptr;
}

QWidget* SettingsActions::backupControls(QWidget* parent)
{
    return notYetAvailable(parent);
}

QWidget* SettingsActions::factoryResetControls(QWidget* parent)
{
    return notYetAvailable(parent);
}

} // namespace tavrel
