/*
 * Builds the Formblatt 21 head dialog: two text fields for Ortsgruppe and Bezirk, and two buttons
 * that open a date picker for the ends of the period. The period is held in m_from and m_to.
 * chooseFrom and chooseTo pass a chosen day through JubileeDateRange, which may move the other
 * end, and refresh then rewrites the button texts. showFormblatt21Dialog runs the dialog and
 * returns result() only when it was accepted.
 */
#include "presentation/export/formblatt21_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/export/export_form_widgets.h"
#include "domain/occasions/jubilee_service.h"
#include "presentation/dashboard/jubilee_settings_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {


// A date button has only the calendar icon until refresh sets its text; the label becomes its
// accessible name.
QPushButton* dateBox(const QString& label, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAccessibleName(label);
    theme::setIcon(button, IconKind::calendar, &ThemeData::mutedText);
    button->setMinimumHeight(52);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

Formblatt21Dialog::Formblatt21Dialog(const std::optional<QString>& ogName, const QDate& from, const QDate& to,
                                     QWidget* parent)
    : QDialog(parent), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("formblatt21Dialog"));
    setWindowTitle(QStringLiteral("Formblatt 21 exportieren"));
    setMinimumWidth(420);
    QVBoxLayout* outer = layout::dialogColumn(this, windowTitle(), 8);
    QWidget* content = layout::addScrollingBody(outer, this, 4);
    // The cast requires that addScrollingBody gave content a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(content->layout());

    column->addWidget(smallLine(QStringLiteral("Antrag auf QLV-Ehrennadeln/Urkunden/Plaketten"), 13,
                                &ThemeData::mutedText, content));
    column->addSpacing(16);
    m_ortsgruppe = addFormTextField(column, QStringLiteral("Ortsgruppe"), QStringLiteral("z.B. Düsseldorf"),
                                    IconKind::people, ogName.value_or(QString()), content);
    column->addSpacing(12);
    m_bezirk = addFormTextField(column, QStringLiteral("Bezirk"), QStringLiteral("z.B. Vekland"),
                                IconKind::publicBuilding, QString(), content);
    column->addSpacing(16);
    QLabel* period = smallLine(QStringLiteral("Zeitraum"), 13, &ThemeData::mutedText, content);
    QFont medium = period->font();
    medium.setWeight(QFont::Medium);
    period->setFont(medium);
    column->addWidget(period);
    column->addSpacing(8);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(12);
    m_fromButton = dateBox(QStringLiteral("Von"), content);
    m_fromButton->setObjectName(QStringLiteral("fromDate"));
    m_toButton = dateBox(QStringLiteral("Bis"), content);
    m_toButton->setObjectName(QStringLiteral("toDate"));
    // The picker opens at the current end. When it gives no day, the period is left unchanged.
    connect(m_fromButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QDate> day = pickDate(this, m_from))
            chooseFrom(*day);
    });
    connect(m_toButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QDate> day = pickDate(this, m_to))
            chooseTo(*day);
    });
    dates->addWidget(m_fromButton, 1);
    dates->addWidget(m_toButton, 1);
    column->addLayout(dates);
    column->addStretch(1);
    const ExportDialogButtons buttons = addExportButtons(outer, this);
    m_cancel = buttons.cancel;
    m_export = buttons.exportButton;
    // refresh fills in the texts of the date buttons for the first time.
    refresh();
}

void Formblatt21Dialog::chooseFrom(const QDate& day)
{
    // The range is rebuilt from both ends and both ends are taken back, because withFrom may move
    // the to-date as well.
    const JubileeDateRange range = JubileeDateRange{m_from, m_to}.withFrom(day);
    m_from = range.from;
    m_to = range.to;
    refresh();
}

void Formblatt21Dialog::chooseTo(const QDate& day)
{
    const JubileeDateRange range = JubileeDateRange{m_from, m_to}.withTo(day);
    m_from = range.from;
    m_to = range.to;
    refresh();
}

void Formblatt21Dialog::refresh()
{
    // The date on one line: broken after the month it read as two halves of one line.
    const auto show = [](QPushButton* button, const QString& label, const QDate& day) {
        // Each button reads its label, a colon, two spaces and the day as dd.MM.yyyy, with a
        // four-digit year.
        button->setText(label + QStringLiteral(":  ") + day.toString(QStringLiteral("dd.MM.yyyy")));
    };
    show(m_fromButton, QStringLiteral("Von"), m_from);
    show(m_toButton, QStringLiteral("Bis"), m_to);
}

Formblatt21ExportResult Formblatt21Dialog::result() const
{
    // Both texts are trimmed here, so blanks typed around them never reach the export.
    return {m_ortsgruppe->text().trimmed(), m_bezirk->text().trimmed(), m_from, m_to};
}

std::optional<Formblatt21ExportResult> showFormblatt21Dialog(QWidget* context, const QDate& from,
                                                             const std::optional<QString>& ogName, const QDate& to)
{
    // The dialog is parented to the top-level window of context, or to nothing when context is
    // null.
    Formblatt21Dialog dialog(ogName, from, to, context ? context->window() : nullptr);
    // The dialog runs through the platform's message-box service instead of exec() directly. Any
    // result other than Accepted counts as cancelled.
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.result();
}

} // namespace tavrel
