#include "core/widgets/date_picker.h"

#include "core/theme/widget_theme.h"
#include "core/platform/platform.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

DatePicker::DatePicker(const QString& title, const QDate& initial, const QDate& minimum, const QDate& maximum,
                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datePicker"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setDateRange(minimum, maximum);
    m_calendar->setSelectedDate(initial);
    m_calendar->setGridVisible(false);
    layout->addWidget(m_calendar);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only a day the user chose counts: the calendar moves a day outside its range to
    // its nearest end, and that day must not replace the stored date. Paging to another
    // month or year selects the same day there, which is a choice too.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { m_chosen = true; });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { m_chosen = true; });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] {
        m_chosen = true;
        accept();
    });
    // The calendar's month and year boxes only page; without this, a year typed there
    // and confirmed with Enter would close the picker on the old date.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DatePicker::followPage);
    layout->addWidget(buttons);
}

void DatePicker::followPage(int year, int month)
{
    const QDate selected = m_calendar->selectedDate();
    if (selected.year() == year && selected.month() == month)
        return;
    const QDate first(year, month, 1);
    const QDate sameDay(year, month, std::min(selected.day(), first.daysInMonth()));
    m_calendar->setSelectedDate(std::clamp(sameDay, m_calendar->minimumDate(), m_calendar->maximumDate()));
}

std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum)
{
    DatePicker picker(title, initial, minimum, maximum, parent);
    // A window of its own: it shows the accent of the screen that opened it.
    theme::setAccent(&picker, theme::accentOf(parent));
    if (platform::Platform::messageBoxes().exec(picker) != QDialog::Accepted || !picker.userChose())
        return std::nullopt;
    return picker.calendar()->selectedDate();
}

} // namespace tavrel
