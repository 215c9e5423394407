/*
 * Edits the period the jubilee dialog lists and the two jubilee-year settings. The period is a
 * copy of jubileeDateRangeProvider, and the year settings come from settingsProvider, read once in
 * the constructor. Year chips, date pickers and year fields only change the member copies and then
 * call refresh, which redraws the chip highlight, the date buttons and the year suffixes. apply
 * first sets the range on the provider. It then, only if the year settings were loaded, writes
 * them through the WriteGate and closes on success.
 */
#include "presentation/dashboard/jubilee_settings_dialog.h"

#include "core/clock.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "presentation/common/background_write.h"
#include "presentation/common/contact_button.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/occasion_card.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

using platform::Platform;

namespace {

// A whole number within [low, high]; none for anything else.
std::optional<int> yearIn(const QString& text, int low, int high)
{
    // Example: "  25 " gives 25; "abc", "" and "150" give none. "0" gives none for the extra year
    // (low 1) but 0 for the all-from year (low 0).
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<qint64> stored(std::optional<int> value)
{
    // Widens to the stored integer type; none stays none, so a cleared field is passed on as none.
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

} // namespace

std::optional<QDate> pickDate(QWidget* parent, const QDate& initial)
{
    // Fixed title and bounds, so every caller of this overload gets the same calendar limits.
    return pickDate(parent, QStringLiteral("Datum wählen"), initial, QDate(2000, 1, 1), QDate(2100, 1, 1));
}

JubileeSettingsDialog::JubileeSettingsDialog(state::ProviderContainer& container, QWidget* parent)
    : QDialog(parent), m_container(container)
{
    setObjectName(QStringLiteral("jubileeSettingsDialog"));
    setWindowTitle(QStringLiteral("Jubilare Einstellungen"));
    setMinimumWidth(440);
    // The range is read once; the dialog edits m_from/m_to and the provider is only changed in
    // apply().
    const JubileeDateRange range = container.read(jubileeDateRangeProvider);
    m_from = range.from;
    m_to = range.to;
    // Must run before the layout is built, because m_loaded decides whether the year rows are
    // created.
    loadSettings();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    auto* title = new QLabel(QStringLiteral("Jubilare Einstellungen"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    column->addSpacing(4);
    column->addWidget(boldLabel(QStringLiteral("Zeitraum"), 14, this));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Chips cover the year before, the current and the next year by the app clock; with today in
    // 2025 they read 2024, 2025, 2026.
    const int thisYear = defaultClock().today().year();
    for (int year : {thisYear - 1, thisYear, thisYear + 1}) {
        auto* chip = new QPushButton(QString::number(year), this);
        chip->setObjectName(QStringLiteral("yearChip"));
        // The stored year is what yearChip() looks up and what refresh() compares against the
        // range.
        chip->setProperty("year", year);
        chip->setCursor(Qt::PointingHandCursor);
        // Without auto-default, Return in a dialog line edit does not press this button.
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this, [this, year] { setQuickRange(year); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch(1);
    column->addLayout(chips);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(12);
    // Each tuple ties a caption to the member that receives its button and to the member function
    // that picks its date.
    for (auto [label, button, pick] : {std::tuple{QStringLiteral("Von"), &m_fromButton, &JubileeSettingsDialog::pickFrom},
                                       std::tuple{QStringLiteral("Bis"), &m_toButton, &JubileeSettingsDialog::pickTo}}) {
        auto* field = new QVBoxLayout;
        field->setSpacing(2);
        auto* caption = new QLabel(label, this);
        theme::setTextColor(caption, &ThemeData::mutedText);
        field->addWidget(caption);
        *button = new QPushButton(this);
        (*button)->setObjectName(label == QLatin1String("Von") ? QStringLiteral("fromField") : QStringLiteral("toField"));
        (*button)->setProperty("variant", QStringLiteral("outlined"));
        theme::setIcon(*button, IconKind::calendar, &ThemeData::primary, 18);
        (*button)->setCursor(Qt::PointingHandCursor);
        (*button)->setAutoDefault(false);
        // The structured binding is copied into an init capture, since the binding itself cannot
        // be captured by the lambda in C++17.
        connect(*button, &QPushButton::clicked, this, [this, pick = pick] { (this->*pick)(); });
        field->addWidget(*button);
        dates->addLayout(field, 1);
    }
    column->addLayout(dates);

    column->addSpacing(8);
    column->addWidget(boldLabel(QStringLiteral("Jubiläumsjahre"), 14, this));
    auto* hint = new QLabel(QStringLiteral("Standard: 25, 40, 50, ab 60 alle 5 Jahre"), this);
    theme::setTextColor(hint, &ThemeData::mutedText);
    column->addWidget(hint);
    // Without loaded settings the fields and suffixes stay null; refresh() checks the suffix
    // pointers for that reason.
    if (m_loaded) {
        column->addWidget(yearRow(QStringLiteral("Zusätzliches Jahr:"), QStringLiteral("z.B. 10"), m_extraYear,
                                  m_extraField, m_extraSuffix));
        column->addWidget(yearRow(QStringLiteral("Alle ab Jahr:"), QStringLiteral("z.B. 60"), m_allFromYear,
                                  m_allFromField, m_allFromSuffix));
        connect(m_extraField, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Every edit re-parses the text, so out-of-range or partial input clears the value and
            // its suffix. Example: "150" passes the field validator but gives none here.
            m_extraYear = yearIn(text, 1, 99);
            refresh();
        });
        connect(m_allFromField, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_allFromYear = yearIn(text, 0, 99);
            refresh();
        });
    }

    column->addSpacing(8);
    m_apply = new QPushButton(QStringLiteral("Anwenden"), this);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_apply->setProperty("variant", QStringLiteral("filled"));
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, &JubileeSettingsDialog::apply);
    column->addWidget(m_apply);
    // The write gate is a child of the dialog and is given the apply button before the first save.
    m_writes = new WriteGate(this);
    m_writes->guard(m_apply);
    // Fills the date buttons, chip highlight and suffixes for the initial values.
    refresh();
}

QWidget* JubileeSettingsDialog::yearRow(const QString& label, const QString& hint, std::optional<int> value,
                                       QLineEdit*& field, QLabel*& suffix)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* caption = new QLabel(label, row);
    caption->setMinimumWidth(130);
    layout->addWidget(caption);
    field = new QLineEdit(row);
    field->setPlaceholderText(hint);
    // The validator only limits typing to -999..999; the real year limits are applied by yearIn in
    // the textChanged handlers.
    field->setValidator(new QIntValidator(-999, 999, field));
    field->setMaximumWidth(90);
    // An unset value leaves the field empty so the placeholder shows.
    if (value)
        field->setText(QString::number(*value));
    layout->addWidget(field);
    suffix = new QLabel(row);
    theme::setTextColor(suffix, &ThemeData::primary);
    layout->addWidget(suffix, 1);
    return row;
}

void JubileeSettingsDialog::open(QWidget* over, state::ProviderContainer& container)
{
    // The sheet lives on the stack and is parented to the window of `over` (none when null), so it
    // exists exactly as long as exec runs.
    JubileeSettingsDialog sheet(container, over ? over->window() : nullptr);
    Platform::messageBoxes().exec(sheet);
}

void JubileeSettingsDialog::loadSettings()
{
    const auto settings = m_container.read(settingsProvider);
    // With settings not yet available, m_loaded stays false and both year values stay none.
    if (!settings.hasValue())
        return;
    // The stored values are narrowed from the wider integer type to int.
    m_extraYear = settings.value().jubileeCustomYear ? std::optional<int>(int(*settings.value().jubileeCustomYear))
                                                     : std::nullopt;
    m_allFromYear = settings.value().jubileeShowAllFromYear
                        ? std::optional<int>(int(*settings.value().jubileeShowAllFromYear))
                        : std::nullopt;
    m_loaded = true;
}

QPushButton* JubileeSettingsDialog::yearChip(int year) const
{
    // Linear search over the three chips; a year that has no chip gives nullptr.
    for (QPushButton* chip : m_chips)
        if (chip->property("year").toInt() == year)
            return chip;
    return nullptr;
}

void JubileeSettingsDialog::refresh()
{
    for (QPushButton* chip : m_chips) {
        const int year = chip->property("year").toInt();
        // A chip is highlighted only when the range is exactly its calendar year. Example:
        // 1.1.2025–31.12.2025 marks chip 2025, while 2.1.2025–31.12.2025 marks none.
        const bool exact = m_from == QDate(year, 1, 1) && m_to == QDate(year, 12, 31);
        chip->setProperty("highlighted", exact);
        // The style is built from the theme passed to the lambda. A selected chip gets a primary
        // border and an accent background at 20% alpha; the others get a divider border and a
        // transparent background.
        theme::setStyleSheet(chip, [exact](const ThemeData& look) {
            QColor tint = look.accent;
            tint.setAlphaF(0.20);
            return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 5px 14px; "
                                  "background-color: %2; }")
                .arg(cssColor(exact ? look.primary : look.divider), cssColor(exact ? tint : QColor(Qt::transparent)));
        });
    }
    m_fromButton->setText(dottedDate(m_from));
    m_toButton->setText(dottedDate(m_to));
    if (m_extraSuffix)
        m_extraSuffix->setText(m_extraYear ? QString::number(*m_extraYear) + QStringLiteral(" J.") : QString());
    if (m_allFromSuffix)
        m_allFromSuffix->setText(m_allFromYear ? QStringLiteral("ab ") + QString::number(*m_allFromYear)
                                                     + QStringLiteral(" jährlich")
                                               : QString());
}

void JubileeSettingsDialog::setQuickRange(int year)
{
    m_from = QDate(year, 1, 1);
    m_to = QDate(year, 12, 31);
    refresh();
}

void JubileeSettingsDialog::pickFrom()
{
    pickEnd(true);
}

void JubileeSettingsDialog::pickTo()
{
    pickEnd(false);
}

void JubileeSettingsDialog::pickEnd(bool from)
{
    // The calendar opens on the end being edited; cancelling leaves both ends unchanged.
    const auto picked = pickDate(this, from ? m_from : m_to);
    if (!picked)
        return;
    // withFrom/withTo build the new range, and both ends are copied back from the result rather
    // than only the picked one.
    const JubileeDateRange range = from ? JubileeDateRange{m_from, m_to}.withFrom(*picked)
                                        : JubileeDateRange{m_from, m_to}.withTo(*picked);
    m_from = range.from;
    m_to = range.to;
    refresh();
}

void JubileeSettingsDialog::apply()
{
    // The range goes to the provider first, so it is applied even if the following settings write
    // fails.
    m_container.set(jubileeDateRangeProvider, JubileeDateRange{m_from, m_to});
    // When the year settings were not loaded, the stored years are left untouched and the sheet
    // closes at once.
    if (!m_loaded) {
        accept();
        return;
    }
    // The sheet closes once the years are stored; a failure keeps it open.
    SettingsChanges changes;
    changes.jubileeCustomYear = stored(m_extraYear);
    changes.jubileeShowAllFromYear = stored(m_allFromYear);
    // The database is read from the provider at apply time and captured by value with the changes.
    // On success the sheet closes; the text is the prefix for the error message.
    m_writes->run([database = m_container.read(databaseProvider), changes] { database->updateSettings(changes); },
                  [this] { accept(); }, QStringLiteral("Fehler beim Speichern der Einstellungen: "));
}

} // namespace tavrel
