/*
 * The youth screen is a TargetGroupScreen whose base rows are the members that YouthService counts
 * as young on a reference date under an age limit. Both values live on the screen. The panel head
 * builds a date button and an age field that change them, and each change calls rebaseRows, which
 * rebuilds the rows through baseRows. The description, the date line of each card and the export
 * preset read the same two values, so they stay in step with the list.
 */
#include "presentation/communication/jugend_screen.h"

#include "core/theme/widget_theme.h"
#include "core/clock.h"
#include "core/widgets/date_picker.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/members/youth_service.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/communication/providers/communication_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tavrel {

const QColor JugendScreen::accentColor = QColor::fromRgba(0xFFC2185B);

namespace {

// Day and month with two digits and the year with four, separated by dots.
QString formatDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The reference date starts as the clock's current moment, but only its date part is ever used.
// The limit is read once from the active view here, so later changes of that view leave it
// unchanged until the field is edited.
JugendScreen::JugendScreen(state::ProviderContainer& container, QWidget* parent)
    : TargetGroupScreen(container, accentColor, parent),
      m_stichtag(defaultClock().now()),
      m_limit(YouthService::defaultMaxAge(container.read(activeViewProvider)))
{
    setObjectName(QStringLiteral("jugendScreen"));
    start();
}

QString JugendScreen::titleFor(DataMode mode) const
{
    return modeTitle(mode, QStringLiteral("Jugend"));
}

state::AsyncValue<KeyedMembersPtr> JugendScreen::watchMembers(state::ProviderWatcher& watcher)
{
    return watcher.watch(keyedAllMembersProvider);
}

// Works on the keys, whose birth date is an invalid QDate when the member has none; such members
// are never young. The row numbers keep load order.
MemberRows JugendScreen::baseRows(const KeyedMembers& members) const
{
    const QDate reference = m_stichtag.date();
    MemberRows young;
    for (int row = 0; row < members.size(); ++row) {
        const QDate& birth = members.keys(row).birthDate;
        if (birth.isValid() && YouthService::isYoungAt(birth, reference, m_limit))
            young.append(row);
    }
    return young;
}

CommunicationListScreen::Controls JugendScreen::controlsFor(DataMode mode) const
{
    Controls controls = commonControls(mode);
    controls.genders = true;
    controls.contributionGroups = true;
    return controls;
}

CommunicationListScreen::Mail JugendScreen::mail() const
{
    return {QStringLiteral("Information für die Jugend"), &SettingsData::jugendEmailTemplate};
}

// m_stichtagField exists only once this has run, and setStichtag writes to it, so setStichtag
// needs the panel head built first. The date column gets stretch 3 and the age column stretch 2.
void JugendScreen::addPanelHead(QVBoxLayout* panel)
{
    auto* row = new QHBoxLayout;
    auto* dateColumn = new QVBoxLayout;
    dateColumn->addWidget(new QLabel(QStringLiteral("Stichtag")));
    m_stichtagField = new QPushButton(formatDate(m_stichtag.date()));
    theme::setIcon(m_stichtagField, IconKind::calendar, &ThemeData::primary, 18);
    m_stichtagField->setObjectName(QStringLiteral("stichtagField"));
    m_stichtagField->setCursor(Qt::PointingHandCursor);
    connect(m_stichtagField, &QPushButton::clicked, this, &JugendScreen::pickStichtag);
    dateColumn->addWidget(m_stichtagField);
    row->addLayout(dateColumn, 3);

    auto* ageColumn = new QVBoxLayout;
    ageColumn->addWidget(new QLabel(QStringLiteral("Alter (unter)")));
    m_ageField = new QLineEdit(QString::number(m_limit));
    m_ageField->setObjectName(QStringLiteral("ageField"));
    m_ageField->setMaxLength(3);
    m_ageField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_ageField));
    m_ageField->setInputMethodHints(Qt::ImhDigitsOnly);
    // The validator accepts zero to three digits, so toInt fails only on empty text. A value such
    // as "007" gives a limit of 7.
    connect(m_ageField, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int limit = text.toInt(&ok);
        // An empty field keeps the last limit.
        if (!ok)
            return;
        m_limit = limit;
        rebaseRows();
    });
    ageColumn->addWidget(m_ageField);
    row->addLayout(ageColumn, 2);
    panel->addLayout(row);
}

void JugendScreen::setStichtag(const QDateTime& stichtag)
{
    // Stored before the rebase so that baseRows reads the new date.
    m_stichtag = stichtag;
    m_stichtagField->setText(formatDate(stichtag.date()));
    rebaseRows();
}

void JugendScreen::pickStichtag()
{
    const std::optional<QDate> picked = pickDate(this, QStringLiteral("Stichtag wählen"), m_stichtag.date(),
                                                 QDate(1900, 1, 1), QDate(2100, 1, 1));
    // startOfDay drops any time part, so a picked date compares like the date part of the
    // constructor's moment.
    if (picked)
        setStichtag(picked->startOfDay());
}

QString JugendScreen::countNoun() const
{
    return QStringLiteral("Jugendmitglieder");
}

QString JugendScreen::descriptionTitle() const
{
    return QStringLiteral("Jugend – Auswahl");
}

QString JugendScreen::descriptionSentence() const
{
    return QStringLiteral("Mitglieder unter %1 Jahre am Stichtag %2.").arg(m_limit).arg(formatDate(m_stichtag.date()));
}

std::optional<RowLine> JugendScreen::groupLine(const MemberListRow& member) const
{
    // Cards of members without a birth date get no extra line. Otherwise the line shows the birth
    // date and the age on the reference date, not today.
    if (!member.birthDate)
        return std::nullopt;
    const QDate birth = member.birthDate->date();
    return RowLine{formatDate(birth) + QStringLiteral(" · ") + QString::number(YouthService::ageAt(birth, m_stichtag.date()))
                       + QStringLiteral(" Jahre"),
                   IconKind::cake, std::nullopt};
}

QString JugendScreen::exportBase() const
{
    return QStringLiteral("jugend");
}

QStringList JugendScreen::exportPresetFilters() const
{
    // The limit is glued to the word, so a limit of 27 gives "unter27".
    return {QStringLiteral("unter") + QString::number(m_limit)};
}

} // namespace tavrel
