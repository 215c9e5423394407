/*
 * Builds the scrolling page of one member and rebuilds it whenever watched state changes. The
 * constructor sets up a scroll area, a single-shot retry timer, the contact-save gate and a
 * provider watcher whose changed signal calls rebuild. rebuild reads the active mode, the settings
 * and the custom-field providers into a Shown, swaps in freshly built content and keeps the scroll
 * position. The static helpers turn the fixed member row into display rows, an age, a recipient
 * and an address-book contact without touching widgets. Dialogs go through runDialog, whose
 * counter makes rebuild wait until they close; slow reads and writes run off the window's thread
 * and report back to callbacks.
 */
#include "presentation/member/member_card_screen.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/utils/person_name.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "domain/members/visible_fields.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"
#include "presentation/common/background_write.h"
#include "presentation/common/contact_button.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/member/custom_fields_section.h"
#include "presentation/member/member_card_widgets.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

using platform::Platform;

namespace {

// 365 × 24 × 60 × 60 × 1000 = 31,536,000,000 ms, a fixed span that ignores leap days; the qint64
// on the first factor keeps the product, which is larger than an int can hold, from overflowing.
constexpr qint64 outdatedSpanMs = qint64(365) * 24 * 60 * 60 * 1000;
const QColor emailBlue = QColor::fromRgba(0xFF2196F3);
constexpr QRgb black87 = 0xDE000000;

// The result codes of the data verification dialog beyond Rejected.
enum VerificationChoice { sendByEmail = QDialog::Accepted + 1, sendByWhatsApp };

// Only the date part is shown: two-digit day and month and a four-digit year, dot-separated; the
// time of day is dropped.
QString cardDate(const QDateTime& dateTime)
{
    return dateTime.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// The year count is worked out by the caller, so the birth date passes calculateAge while the
// entry date passes a plain difference of calendar years.
QString withYears(const QDateTime& date, int years)
{
    return cardDate(date) + QStringLiteral(" (") + germanCountOf(years, QStringLiteral("Jahr"), QStringLiteral("Jahre")) + QLatin1Char(')');
}

// Adds a row when the value is set.
void addIfSet(QList<MemberCardScreen::DataRow>& rows, const char* label, const char* key,
              const std::optional<QString>& value)
{
    // Only presence is checked, so a stored empty string still gives a row, with an empty value.
    if (value)
        rows.append({QString::fromUtf8(label), QString::fromUtf8(key), *value});
}

void addDateIfSet(QList<MemberCardScreen::DataRow>& rows, const char* label, const char* key,
                  const std::optional<QDateTime>& date)
{
    if (date)
        rows.append({QString::fromUtf8(label), QString::fromUtf8(key), cardDate(*date)});
}

QPushButton* outlinedButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A pixelSize of 0 or less keeps the label's own font size, as the banner title uses; plain text
// keeps member data from being read as rich text.
QLabel* memberCardBoldLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

// The scroll area holds exactly one content widget, which rebuild replaces; widgetResizable makes
// it follow the viewport width.
MemberCardScreen::MemberCardScreen(state::ProviderContainer& container, MemberData member, QWidget* parent)
    : Page(parent), m_container(container), m_member(std::move(member))
{
    setObjectName(QStringLiteral("memberCardScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);

    // start() on a running single-shot timer restarts it, so rebuilds blocked in quick succession
    // leave a single retry pending 100 ms later.
    m_retryRebuild = new QTimer(this);
    m_retryRebuild->setSingleShot(true);
    m_retryRebuild->setInterval(100);
    connect(m_retryRebuild, &QTimer::timeout, this, &MemberCardScreen::rebuild);

    // Must exist before the first rebuild, because buildActionButtons hands the new save button to
    // it.
    m_contactSave = new WriteGate(this);

    m_watcher = new state::ProviderWatcher(container, this);
    connect(m_watcher, &state::ProviderWatcher::changed, this, &MemberCardScreen::rebuild);
    // The first build runs synchronously here; the watcher, created just above because rebuild
    // reads through it, triggers all later builds.
    rebuild();
}

const QStringList& MemberCardScreen::fieldKeys()
{
    // Built on the first call only; a function-local static is initialised once even with several
    // threads.
    static const QStringList keys = memberCardFieldKeys();
    return keys;
}

// Each row carries the visible-field key that buildSection filters on; rows whose member field is
// unset are left out, except Status, which is always added.
QList<MemberCardScreen::DataSection> MemberCardScreen::dataSections(const MemberData& m, const QDate& today)
{
    QList<DataRow> personal;
    addIfSet(personal, "Straße", "street", m.street);
    // The "Ort" row shares the "street" key, so it is shown or hidden together with the street.
    // With postalCode "12345" and no city the text "12345 " is trimmed to "12345".
    if (m.postalCode || m.city)
        personal.append({QStringLiteral("Ort"), QStringLiteral("street"),
                         (m.postalCode.value_or(QString()) + QLatin1Char(' ') + m.city.value_or(QString())).trimmed()});
    addIfSet(personal, "Staat", "state", m.state);
    if (m.birthDate)
        personal.append({QStringLiteral("Geburtsdatum"), QStringLiteral("birthDate"),
                         withYears(*m.birthDate, calculateAge(m.birthDate->date(), today))});
    addIfSet(personal, "Geschlecht", "gender", m.gender);
    // The stored text goes through formatYesNo, so "1" shows "Ja" and anything unrecognised shows
    // "Nein".
    if (m.famRs)
        personal.append({QStringLiteral("FamRs"), QStringLiteral("famRs"), formatYesNo(*m.famRs)});
    addIfSet(personal, "QLV App ID", "qlvAppId", m.qlvAppId);

    QList<DataRow> communication;
    addIfSet(communication, "Handy", "mobilePrivate", m.mobilePrivate);
    addIfSet(communication, "Telefon", "phonePrivate", m.phonePrivate);
    addIfSet(communication, "E-Mail (privat)", "emailPrivate", m.emailPrivate);
    addIfSet(communication, "AIH-E-Mail", "emailAih", m.emailAih);

    QList<DataRow> work;
    addIfSet(work, "Unternehmen", "company1", m.company1);
    addIfSet(work, "Betrieb", "location1", m.location1);
    addIfSet(work, "Wahlbetrieb", "preferredLocation", m.preferredLocation);
    addIfSet(work, "Arbeitsort", "workLocation", m.workLocation);
    addIfSet(work, "Tätigkeit", "activity", m.activity);

    QList<DataRow> membership;
    // Unlike the birth date, membership years are a plain calendar-year difference: an entry in
    // December of last year already shows "1 Jahr" in January.
    if (m.entryDate)
        membership.append({QStringLiteral("Eintritt"), QStringLiteral("entryDate"),
                           withYears(*m.entryDate, today.year() - m.entryDate->date().year())});
    addDateIfSet(membership, "Austritt", "exitDate", m.exitDate);
    addDateIfSet(membership, "MTE seit", "mteSince", m.mteSince);
    // Whichever recruiter name parts are set are joined with a single space, so only one part
    // gives no stray space.
    if (m.recruiterFirstName || m.recruiterLastName) {
        QStringList names;
        if (m.recruiterFirstName)
            names << *m.recruiterFirstName;
        if (m.recruiterLastName)
            names << *m.recruiterLastName;
        membership.append({QStringLiteral("Werber"), QStringLiteral("recruiter"), names.join(QLatin1Char(' '))});
    }
    addIfSet(membership, "Beitragsgruppe", "contributionGroup", m.contributionGroup);
    // Unlike the other optional fields, an empty group name is skipped as well.
    if (m.ogName && !m.ogName->isEmpty())
        membership.append({QStringLiteral("Ortsgruppe"), QStringLiteral("ogName"), *m.ogName});
    membership.append({QStringLiteral("Status"), QStringLiteral("status"), statusText(m)});

    // The fixed order is the order on the page; the phone icon also marks the section that
    // buildSection gives the contact buttons.
    return {
        {QStringLiteral("Persönliche Daten"), IconKind::person, personal},
        {QStringLiteral("Kommunikation"), IconKind::phone, communication},
        {QStringLiteral("Betrieb und Beruf"), IconKind::people, work},
        {QStringLiteral("Mitgliedschaft"), IconKind::badge, membership},
    };
}

bool MemberCardScreen::isDataOutdated(const MemberData& member, const QDateTime& now)
{
    // No mteSince means not outdated. The comparison is in epoch milliseconds and strict: a value
    // exactly 365 days before now gives false, one millisecond earlier gives true.
    return member.mteSince && member.mteSince->toMSecsSinceEpoch() < now.toMSecsSinceEpoch() - outdatedSpanMs;
}

int MemberCardScreen::calculateAge(const QDate& birthDate, const QDate& today)
{
    // Starts from the difference of years and takes one off while this year's birthday is still
    // ahead. A birthday on 29 February counts as not reached on 28 February of a common year (same
    // month, 28 < 29), so the new age starts on 1 March.
    int age = today.year() - birthDate.year();
    if (today.month() < birthDate.month() || (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --age;
    return age;
}

QString MemberCardScreen::formatYesNo(const QString& text)
{
    // " JA " becomes "ja" and gives "Ja"; "nein", "0" and "" all give "Nein".
    const QString normalized = text.trimmed().toLower();
    const bool yes = normalized == QLatin1String("1") || normalized == QLatin1String("ja")
                     || normalized == QLatin1String("yes") || normalized == QLatin1String("true");
    return yes ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString MemberCardScreen::statusText(const MemberData& member)
{
    // Inactive wins: an inactive member still in the exit process shows "Inaktiv".
    if (!member.isActive)
        return QStringLiteral("Inaktiv");
    return member.isInExitProcess ? QStringLiteral("Im Austritt") : QStringLiteral("Aktiv");
}

std::optional<QString> MemberCardScreen::emailRecipient(const MemberData& member)
{
    // Only presence is checked, so a stored empty private address is still chosen over the AIH
    // address.
    return member.emailPrivate ? member.emailPrivate : member.emailAih;
}

platform::Contact MemberCardScreen::contactFor(const MemberData& m)
{
    using platform::ContactEmail;
    using platform::ContactPhone;
    platform::Contact contact;
    contact.givenName = m.firstName;
    contact.familyName = m.lastName;
    if (m.mobilePrivate)
        contact.phones << ContactPhone{*m.mobilePrivate, ContactPhone::Label::mobile};
    if (m.phonePrivate)
        contact.phones << ContactPhone{*m.phonePrivate, ContactPhone::Label::home};
    if (m.emailPrivate)
        contact.emails << ContactEmail{*m.emailPrivate, ContactEmail::Label::home};
    if (m.emailAih)
        contact.emails << ContactEmail{*m.emailAih, ContactEmail::Label::work};
    // An unset company becomes an empty string; the note is filled only from location1.
    contact.company = m.company1.value_or(QString());
    if (m.location1)
        contact.note = QStringLiteral("Betrieb: ") + *m.location1;
    return contact;
}

void MemberCardScreen::rebuild()
{
    // Never pull the rows out from under an open menu or dialog of this page: the
    // handler that opened it is still running. Try again once it has closed.
    if (m_dialogsOpen > 0 || QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        m_retryRebuild->start();
        return;
    }

    const DataMode activeMode = m_watcher->watch(activeViewProvider);
    m_wb = tavrel::isWbMode(activeMode);

    Shown shown;
    // One switch picks both the mode whose custom values are read and the settings field (Lf or
    // Og) holding the visible-field choice.
    shown.dataMode = m_wb ? DataMode::electionUnit : DataMode::localGroup;
    const state::AsyncValue<SettingsData> settings = m_watcher->watch(settingsProvider);
    // While the settings are loading or have failed, visibleFields stays unset and is passed on
    // like that.
    if (settings.hasValue())
        shown.visibleFields = parseVisibleFields(m_wb ? settings.value().memberCardFieldsLf
                                                      : settings.value().memberCardFieldsOg);
    shown.definitions = m_watcher->watch(customFieldDefinitionsProvider);
    // The values provider is keyed by member id and data mode, so a mode change reads a different
    // set of values.
    shown.values = m_watcher->watch(customFieldValuesForMemberProvider({m_member.memberId, shown.dataMode}));

    setTitle(modeTitle(activeMode, QStringLiteral("Mitgliederkarte")));
    setAccent(m_wb ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);

    // Read before the old content goes, since removing it resets the scroll range.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        // deleteLater defers destruction to the event loop, so a handler inside the old content
        // that is still on the stack is not destroyed under it.
        old->deleteLater();
    }
    m_scroll->setWidget(buildContent(shown));
    // Sizing the new content first gives the scroll bar its new range; setValue clamps to that
    // range, so a shorter page lands at its end.
    m_scroll->widget()->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* MemberCardScreen::buildContent(const Shown& shown)
{
    // Created without a parent; setWidget in rebuild takes ownership.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("memberCardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    column->addWidget(buildHeader());
    // Both the outdated check and the section dates read defaultClock, so one clock drives the
    // whole card.
    if (isDataOutdated(m_member, defaultClock().now()))
        column->addWidget(buildOutdatedBanner());
    for (const DataSection& section : dataSections(m_member, defaultClock().today()))
        column->addWidget(buildSection(section, shown.visibleFields));

    const DataMode dataMode = shown.dataMode;
    // dataMode is captured by value so an edit writes to the mode of this build even if the active
    // mode has changed since. A null result adds nothing.
    if (CardSection* custom = buildCustomFieldsSection(
            shown.definitions, shown.values, dataMode,
            [this, dataMode](const CustomFieldDefinitionData& definition, const std::optional<QString>& value) {
                editCustomField(definition, value, dataMode);
            },
            content))
        column->addWidget(custom);

    column->addSpacing(4);
    column->addWidget(buildActionButtons());
    column->addStretch(1);
    return content;
}

QWidget* MemberCardScreen::buildHeader()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("memberCardHeader"));
    // The header tint depends on the mode alone, not on the theme.
    const QColor tint = QColor::fromRgba(m_wb ? 0xFFB2DFDB : 0xFFC8E6C9);
    header->setStyleSheet(
        QStringLiteral("QFrame#memberCardHeader { background-color: %1; border-radius: 12px; }").arg(cssColor(tint)));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(6);

    // The tint is light in both themes, so the text stays dark on it.
    const QColor ink = QColor::fromRgba(black87);
    auto* name = memberCardBoldLabel(nameFirstLast(m_member.firstName, m_member.lastName), 22, header);
    name->setObjectName(QStringLiteral("memberName"));
    name->setAlignment(Qt::AlignHCenter);
    layout::setTextColor(name, ink);
    column->addWidget(name);

    auto* number = layout::centredText(QStringLiteral("Mitglieds-ID: ") + m_member.memberId, header, 14);
    number->setObjectName(QStringLiteral("memberNumber"));
    layout::setTextColor(number, ink);
    column->addWidget(number);
    return header;
}

QWidget* MemberCardScreen::buildOutdatedBanner()
{
    auto* banner = new QFrame;
    theme::setTintedBox(banner, QStringLiteral("outdatedBanner"), AppTheme::warningHue, 8);
    // A function of the theme data rather than a fixed colour, so the icon and the title follow
    // whichever look is applied.
    const theme::Shade warningText = [](const ThemeData& look) { return look.tint(AppTheme::warningHue).text; };
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* symbol = new QLabel(banner);
    theme::setPixmap(symbol, IconKind::warning, warningText, 28);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = memberCardBoldLabel(QStringLiteral("Veraltete Daten"), 0, banner);
    theme::setTextColor(title, warningText);
    texts->addWidget(title);
    // Dereferences mteSince unchecked; buildContent calls this only when isDataOutdated was true,
    // which requires mteSince to be set.
    auto* detail = new QLabel(QStringLiteral("Letzter MTE vor mehr als 365 Tagen (") + cardDate(*m_member.mteSince)
                                  + QLatin1Char(')'),
                              banner);
    detail->setObjectName(QStringLiteral("outdatedDetail"));
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    QFont small = detail->font();
    small.setPixelSize(12);
    detail->setFont(small);
    theme::setTextColor(detail, &ThemeData::onSurface);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    return banner;
}

QWidget* MemberCardScreen::buildSection(const DataSection& section, const std::optional<QStringList>& visibleFields)
{
    auto* card = new CardSection(section.title, section.icon);
    // Rows are filtered one by one; a section whose rows are all hidden still appears with its
    // title.
    for (const DataRow& row : section.rows)
        if (isFieldVisible(visibleFields, row.key))
            card->addRow(buildDataRow(row, card));
    // The contact buttons depend on the stored numbers and addresses, not on the visible-field
    // choice, so they show even when those rows are hidden.
    if (section.icon == IconKind::phone)
        if (QWidget* buttons = buildContactButtons(card))
            card->addFooter(buttons);
    return card;
}

QWidget* MemberCardScreen::buildDataRow(const DataRow& row, QWidget* parent)
{
    auto* widget = new CardDataRow(row.label, row.value, parent);
    // Label and value are copied into the lambda, so the handler does not depend on the DataRow
    // living on.
    widget->setCopyAction([this, label = row.label, value = row.value] { copyValue(label, value); });
    return widget;
}

QWidget* MemberCardScreen::buildContactButtons(QWidget* parent)
{
    const MemberData& m = m_member;
    QList<ContactButton*> buttons;
    // Buttons are created without a parent and reparented into the strip below; when none
    // qualifies no strip is created and nullptr is returned.
    if (m.phonePrivate)
        buttons << new ContactButton(IconKind::phone, QStringLiteral("Festnetz anrufen"), [this] { callMember(this, *m_member.phonePrivate); }, ContactButton::neutralColor());
    // A mobile number gives two buttons: a call and a message through the default messenger.
    if (m.mobilePrivate) {
        buttons << new ContactButton(IconKind::phone, QStringLiteral("Handy anrufen"), [this] { callMember(this, *m_member.mobilePrivate); }, ContactButton::neutralColor());
        buttons << new ContactButton(IconKind::message, QStringLiteral("Nachricht"), [this] { sendMessage(); });
    }
    // The recipient is captured by value and is the same address the verification dialog uses.
    if (const std::optional<QString> recipient = emailRecipient(m))
        buttons << new ContactButton(IconKind::email, QStringLiteral("E-Mail"), [this, recipient] { mailTo(this, *recipient); },
                                     emailBlue);
    if (buttons.isEmpty())
        return nullptr;

    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("contactButtons"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    for (ContactButton* button : buttons) {
        button->setParent(strip);
        row->addWidget(button);
    }
    row->addStretch(1);
    return strip;
}

QWidget* MemberCardScreen::buildActionButtons()
{
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QPushButton* verify = outlinedButton(QStringLiteral("Datenabgleich senden"), area);
    verify->setObjectName(QStringLiteral("dataVerificationButton"));
    connect(verify, &QPushButton::clicked, this, &MemberCardScreen::showDataVerificationDialog);
    column->addWidget(verify);
    QPushButton* save = outlinedButton(QStringLiteral("Ins Telefonbuch speichern"), area);
    save->setObjectName(QStringLiteral("saveContactButton"));
    connect(save, &QPushButton::clicked, this, &MemberCardScreen::saveToContacts);
    column->addWidget(save);
    Spinner* saving = busyMarkInside(save, &ThemeData::surface);
    saving->setObjectName(QStringLiteral("saveContactSpinner"));
    // Every rebuild creates a new save button, so the gate and its spinner are pointed at the
    // current one here.
    m_contactSave->guard(save);
    m_contactSave->setSpinner(saving);
    return area;
}

int MemberCardScreen::runDialog(QDialog& dialog)
{
    // The counter brackets the whole exec, so watched changes during the dialog only arm the retry
    // timer; nested dialogs simply raise it further.
    ++m_dialogsOpen;
    const int result = Platform::messageBoxes().exec(dialog);
    --m_dialogsOpen;
    return result;
}

void MemberCardScreen::copyValue(const QString& label, const QString& value)
{
    // A failure while copying is reported with this prefix instead of escaping the click handler;
    // a success shows "<label> kopiert".
    runGuarded(this, QStringLiteral("Fehler beim Kopieren: "), [&] {
        Platform::clipboard().setText(value);
        SnackBarUtils::showPlainNotice(this, label + QStringLiteral(" kopiert"));
    });
}

void MemberCardScreen::sendMessage()
{
    // An unset number becomes an empty string, and dialable decides whether it can be used.
    const QString mobile = m_member.mobilePrivate.value_or(QString());
    if (!dialable(this, mobile))
        return;
    withSettingsRow(m_container, this, QStringLiteral("Fehler beim Öffnen: "),
                    [screen = QPointer<MemberCardScreen>(this), mobile](const SettingsData& settings) {
                        openMessenger(screen, settings.defaultMessenger, mobile);
                    });
}

void MemberCardScreen::showDataVerificationDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dataVerificationDialog"));
    dialog.setWindowTitle(QStringLiteral("Datenabgleich senden"));
    dialog.setMinimumWidth(360);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(QStringLiteral("Datenabgleich senden"), &dialog));
    auto* question = new QLabel(QStringLiteral("Wie möchten Sie den Datenabgleich senden?"), &dialog);
    question->setWordWrap(true);
    column->addWidget(question);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Captures the dialog and layout by reference; both live until this function returns, after
    // the dialog has closed.
    auto addButton = [&](const QString& text, int result) {
        auto* button = new QPushButton(text, &dialog);
        button->setProperty("variant", QStringLiteral("text"));
        // With auto-default off no button becomes the dialog's default, so Return does not trigger
        // one.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        buttons->addWidget(button);
    };
    // Cancel is always offered; e-mail only with a recipient and WhatsApp only with a mobile
    // number, so the dereferences in the callback hold.
    addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    const std::optional<QString> recipient = emailRecipient(m_member);
    if (recipient)
        addButton(QStringLiteral("Per E-Mail"), sendByEmail);
    if (m_member.mobilePrivate)
        addButton(QStringLiteral("Per WhatsApp"), sendByWhatsApp);
    column->addLayout(buttons);

    const int choice = runDialog(dialog);
    // Rejected, including closing the dialog, returns here with nothing sent.
    if (choice != sendByEmail && choice != sendByWhatsApp)
        return;
    // The request goes out also when the page is closed while the settings load.
    withSettingsRow(m_container, this, QStringLiteral("Fehler beim Senden: "),
                    [screen = QPointer<MemberCardScreen>(this), member = m_member, recipient,
                     choice](const SettingsData& settings) {
                        // With no stored template the text is filled from an empty string.
                        const QString text = TemplateService::fillTemplate(
                            settings.dataVerificationTemplate.value_or(QString()), member, settings,
                            TemplateService::storedSignature(settings));
                        if (choice == sendByEmail)
                            mailTo(screen, *recipient, QStringLiteral("Datenabgleich erforderlich"), text);
                        else
                            openMessenger(screen, QStringLiteral("whatsapp"), *member.mobilePrivate, text);
                    });
}

void MemberCardScreen::saveToContacts()
{
    runGuarded(this, QStringLiteral("Fehler beim Speichern: "), [this] {
        platform::AddressBook& book = Platform::addressBook();
        // Permission is asked on the window's thread before any work starts; a refusal shows a
        // warning and nothing is written.
        if (!book.requestPermission()) {
            SnackBarUtils::showWarningSnackBar(this, QStringLiteral("Berechtigung für Kontakte wurde verweigert"));
            return;
        }
        // Off the window's thread: finding the address book program takes a moment.
        m_contactSave->run([&book, contact = contactFor(m_member)] { book.insertContact(contact); },
                           [this] {
                               SnackBarUtils::showSuccessSnackBar(
                                   this, nameFirstLast(m_member.firstName, m_member.lastName)
                                             + QStringLiteral(" wurde ins Telefonbuch gespeichert"));
                           },
                           QStringLiteral("Fehler beim Speichern: "));
    });
}

// Non-text fields open the editor at once without chips; text fields first load the values the
// field already has.
void MemberCardScreen::editCustomField(const CustomFieldDefinitionData& definition,
                                       const std::optional<QString>& value, DataMode dataMode)
{
    const std::shared_ptr<CustomFieldService> service = m_container.read(customFieldServiceProvider);
    // Everything is captured by value, so the editor opens correctly even when called later from
    // the off-thread read.
    const auto openEditor = [this, service, definition, value, dataMode](const QStringList& suggestions) {
        state::ProviderContainer* container = &m_container;
        const QPointer<MemberCardScreen> screen(this);
        CustomFieldEditDialog dialog(
            definition, value, suggestions,
            [container, service, screen, memberId = m_member.memberId, dataMode,
             id = definition.id](const std::optional<QString>& newValue, std::function<void(bool)> stored) {
                // The write reports through stored: true after the value is set, false after the
                // failure notice, and the dialog stays open on false.
                writeInOrder(
                    *container, nullptr,
                    [service, memberId, dataMode, id, newValue](AppDatabase&) {
                        service->setFieldValue(memberId, dataMode, id, newValue);
                    },
                    [stored] { stored(true); },
                    [screen, stored](const QString& failure) {
                        SnackBarUtils::showErrorSnackBar(screen, QStringLiteral("Fehler beim Speichern: ") + failure);
                        stored(false);
                    });
            },
            this);
        // While the editor is open, the change the write causes only arms the retry timer; the
        // page rebuilds with the new value once the dialog closes.
        runDialog(dialog);
    };
    if (definition.fieldType != QLatin1String("text")) {
        openEditor({});
        return;
    }
    // The values other members have are offered; they are read off the window's thread.
    runOffThread(
        this, [service, id = definition.id] { return service->getDistinctValuesForField(id); }, openEditor,
        [this](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Laden der Werte: ") + failure);
        });
}

} // namespace tavrel
