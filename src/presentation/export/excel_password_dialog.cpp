/*
 * Asks for an optional workbook password and keeps the answer in m_choice. submit stores the typed
 * text once passwordProblem has nothing against it. "Ohne Passwort" stores an empty QString, and
 * done resets the answer for any result that is not accepted. done also clears the field, so the
 * text does not remain in it after the dialog closes. The visibility action's icon is set both by
 * the theme::follow callback and by toggleVisibility; both read the field's echo mode.
 */
#include "presentation/export/excel_password_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "domain/export/export_service.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

ExcelPasswordDialog::ExcelPasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("excelPasswordDialog"));
    setWindowTitle(QStringLiteral("Excel-Datei schützen?"));
    setMinimumWidth(440);
    QVBoxLayout* column = layout::dialogColumn(this, windowTitle(), 12);

    auto* text = new QLabel(QStringLiteral("Optional kann die Datei mit einem Passwort verschlüsselt werden "
                                           "(öffnet sich in Excel nur mit Kennwort)."),
                            this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPixelSize(13);
    text->setFont(small);
    column->addWidget(text);

    auto* label = new QLabel(QStringLiteral("Passwort (optional)"), this);
    column->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("passwordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    m_field->setMinimumHeight(36);
    label->setBuddy(m_field);
    // Both actions start without an icon; the follow callback fills them in with the theme's muted
    // text colour.
    QAction* lock = m_field->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_visibility = m_field->addAction(QIcon(), QLineEdit::TrailingPosition);
    theme::follow(m_field, "symbols", [this, lock](const ThemeData& look) {
        lock->setIcon(icons::icon(IconKind::lock, look.mutedText));
        // The callback reads the current echo mode, so a redraw keeps the symbol that matches what
        // the field shows.
        m_visibility->setIcon(icons::icon(m_field->echoMode() == QLineEdit::Password ? IconKind::visibility
                                                                                      : IconKind::visibilityOff,
                                          look.mutedText));
    });
    m_visibility->setToolTip(QStringLiteral("Passwort anzeigen"));
    connect(m_visibility, &QAction::triggered, this, &ExcelPasswordDialog::toggleVisibility);
    // Enter in the field runs the same check as Exportieren.
    connect(m_field, &QLineEdit::returnPressed, this, &ExcelPasswordDialog::submit);
    // Any edit hides an earlier message. m_problem is created further down, but this lambda only
    // runs on a later edit, when it exists.
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_problem->hide(); });
    column->addWidget(m_field);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("passwordProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    theme::setTextColor(m_problem, &ThemeData::error);
    m_problem->hide();
    column->addWidget(m_problem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = layout::dialogButton(QStringLiteral("Abbrechen"), this);
    m_withoutPassword = layout::dialogButton(QStringLiteral("Ohne Passwort"), this);
    m_export = layout::dialogButton(QStringLiteral("Exportieren"), this, QStringLiteral("filled"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_withoutPassword);
    buttons->addWidget(m_export);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_withoutPassword, &QPushButton::clicked, this, [this] {
        // An empty QString rather than nullopt, so "no protection" stays distinct from cancelling.
        m_choice = QString();
        accept();
    });
    connect(m_export, &QPushButton::clicked, this, &ExcelPasswordDialog::submit);
}

ExcelPasswordDialog::~ExcelPasswordDialog() = default;

void ExcelPasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the field each time the dialog is shown, so typing can start right away.
    m_field->setFocus();
}

void ExcelPasswordDialog::done(int result)
{
    // A stored choice is dropped on reject or close, so choice() is empty for any result other
    // than accepted.
    if (result != QDialog::Accepted)
        m_choice.reset();
    // The typed password does not outlive the dialog's answer.
    m_field->clear();
    QDialog::done(result);
}

void ExcelPasswordDialog::submit()
{
    const QString typed = m_field->text();
    // A message from passwordProblem keeps the dialog open and shows the message under the field.
    if (const auto problem = ExportService::passwordProblem(typed)) {
        m_problem->setText(*problem);
        m_problem->show();
        return;
    }
    // Stored exactly as typed, without trimming.
    m_choice = typed;
    accept();
}

void ExcelPasswordDialog::toggleVisibility()
{
    // Flips the mode: while masked, the text is shown and the tooltip offers hiding it again; the
    // reverse happens otherwise.
    const bool hidden = m_field->echoMode() == QLineEdit::Password;
    m_field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    m_visibility->setIcon(icons::icon(hidden ? IconKind::visibilityOff : IconKind::visibility,
                                      theme::of(m_field).mutedText));
    m_visibility->setToolTip(hidden ? QStringLiteral("Passwort verbergen") : QStringLiteral("Passwort anzeigen"));
}

std::optional<QString> showExcelPasswordDialog(QWidget* context)
{
    ExcelPasswordDialog dialog(context ? context->window() : nullptr);
    // The dialog takes over the accent of the widget it was opened from.
    theme::setAccent(&dialog, theme::accentOf(context));
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace tavrel
