/*
 * Provides a fixed 40-pixel widget around an auto-raised QToolButton whose icon colour comes from
 * the theme callback, plus two helpers that run user actions and turn thrown std::exceptions into
 * error snack bars. withSettingsRow waits for the settings provider and then calls its action
 * through runGuarded.
 */
#include "presentation/common/contact_button.h"

#include "core/exceptions.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "presentation/common/when_loaded.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace tavrel {

namespace {
constexpr int buttonSize = 40;
constexpr int iconSize = 22;
constexpr QRgb black87 = 0xDE000000;
} // namespace

ContactButton::ContactButton(IconKind icon, const QString& tooltip, std::function<void()> onPressed,
                             std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_icon(icon)
{
    setObjectName(QStringLiteral("contactButton"));
    setFixedSize(buttonSize, buttonSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setFixedSize(buttonSize, buttonSize);
    theme::follow(m_button, "icon", [this, color](const ThemeData& look) {
        // m_iconColor is set only here, so it holds the colour for the last look this callback
        // received.
        m_iconColor = iconColorFor(color, look);
        m_button->setIcon(icons::icon(m_icon, m_iconColor, iconSize));
    });
    m_button->setIconSize(QSize(iconSize, iconSize));
    m_button->setToolTip(tooltip);
    m_button->setAccessibleName(tooltip);
    m_button->setCursor(Qt::PointingHandCursor);
    // A 20-pixel radius, half of the 40-pixel side, makes the hover highlight round.
    m_button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; border-radius: 20px; }"));
    layout->addWidget(m_button);
    // An empty onPressed leaves the button clickable without effect.
    connect(m_button, &QToolButton::clicked, this, [action = std::move(onPressed)] {
        if (action)
            action();
    });
}

QColor ContactButton::iconColorFor(const std::optional<QColor>& color, const ThemeData& theme)
{
    if (!color)
        return theme.primary;
    // White passed as a colour is taken as neutral and follows the theme; any other colour is kept
    // as given.
    if (*color == neutralColor())
        return theme.isDark() ? QColor(Qt::white) : QColor::fromRgba(black87);
    return *color;
}

QString ContactButton::tooltip() const
{
    return m_button->toolTip();
}

void ContactButton::click()
{
    m_button->click();
}

void runGuarded(QWidget* context, const QString& failurePrefix, const std::function<void()>& action)
{
    // If the action closes the screen, the guarded pointer becomes null instead of dangling. Only
    // std::exception is caught; other throws escape.
    const QPointer<QWidget> screen(context);
    try {
        action();
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(screen, failurePrefix + failureText(e));
    }
}

void withSettingsRow(state::ProviderContainer& container, QWidget* context, const QString& failurePrefix,
                     std::function<void(const SettingsData&)> action)
{
    const QPointer<QWidget> screen(context);
    whenLoaded(container, settingsProvider,
               [screen, failurePrefix, action](const state::AsyncValue<SettingsData>& settings) {
                   if (settings.hasError()) {
                       SnackBarUtils::showErrorSnackBar(screen, QStringLiteral("Fehler beim Laden der Einstellungen: ")
                                                                    + settings.error());
                       return;
                   }
                   // Capturing by reference is sound because runGuarded calls the action before
                   // this callback returns.
                   runGuarded(screen, failurePrefix, [&] { action(settings.value()); });
               });
}

} // namespace tavrel
