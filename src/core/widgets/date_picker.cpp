#include "core/widgets/date_picker.h"

#include "core/platform/platform.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLocale>
#include <QVBoxLayout>

namespace tavrel {

std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("datePicker"));
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setDateRange(minimum, maximum);
    calendar->setSelectedDate(initial);
    calendar->setGridVisible(false);
    column->addWidget(calendar);
    // Only a day the user chose counts: the calendar moves a day outside its range to
    // its nearest end, and that day must not replace the date.
    bool chosen = false;
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog, [&chosen] { chosen = true; });
    QObject::connect(calendar, &QCalendarWidget::clicked, &dialog, [&chosen] { chosen = true; });
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [&dialog, &chosen] {
        chosen = true;
        dialog.accept();
    });
    column->addWidget(buttons);
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted || !chosen)
        return std::nullopt;
    return calendar->selectedDate();
}

} // namespace tavrel
