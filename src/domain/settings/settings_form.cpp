/*
 * Describes each text field of the settings screen in two static tables, one for personal details
 * and one for templates. Each row points at its column in SettingsData and in SettingsChanges.
 * SettingsForm copies a stored row in through these tables (fromRow), checks its texts (problem)
 * and hands back the changes to store (changes). The infoOf and formTextFieldOf lookups find a
 * table row by field or by stored member. Smaller helpers parse notification times, read typed
 * year numbers and word the messenger name and the notification summary.
 */
#include "domain/settings/settings_form.h"

#include "core/utils/german_text.h"

namespace tavrel {

namespace {

// How long a text may be. A message travels to the mail program or messenger as one
// link, and a link is one program argument, which Linux caps at 128 KiB: a template and
// a signature at these lengths stay below that even when every character is an umlaut
// that takes nine characters in the link.
constexpr int kPersonalMaxLength = 500;
// Every template but the signature gets this limit, including the jubilee message.
constexpr int kTemplateMaxLength = 10000;
// Only the field of kind signature gets this limit (see templateInfo).
constexpr int kSignatureMaxLength = 2000;

using TemplateKind = TemplateService::TemplateKind;

// Every personal field is a single line of at most kPersonalMaxLength characters.
PersonalFieldInfo personalInfo(PersonalField field, StoredText stored, ChangedText changes, const char* name,
                               const char* subject)
{
    PersonalFieldInfo info;
    info.stored = stored;
    info.changes = changes;
    // The names and subjects hold umlauts and German quotation marks, hence the UTF-8 conversion.
    info.name = QString::fromUtf8(name);
    info.subject = QString::fromUtf8(subject);
    info.maxLength = kPersonalMaxLength;
    info.lines = TextLines::one;
    info.field = field;
    return info;
}

TemplateFieldInfo templateInfo(TemplateField field, StoredText stored, ChangedText changes, const char* name,
                               TemplateKind kind = TemplateKind::memberMessage)
{
    TemplateFieldInfo info;
    info.stored = stored;
    info.changes = changes;
    info.name = QString::fromUtf8(name);
    // The signature is one of its own; the others are the templates of messages.
    info.subject = kind == TemplateKind::signature ? QStringLiteral("Die Signatur")
                                                   : QStringLiteral("Die Vorlage ") + germanQuoted(info.name);
    info.maxLength = kind == TemplateKind::signature ? kSignatureMaxLength : kTemplateMaxLength;
    info.lines = TextLines::several;
    info.field = field;
    info.kind = kind;
    return info;
}

std::optional<qint64> storedYear(std::optional<int> year)
{
    // An empty form year stays absent, which the data layer stores as NULL.
    return year ? std::optional<qint64>(*year) : std::nullopt;
}

std::optional<int> formYear(const std::optional<qint64>& stored)
{
    // Converts a stored year back to the int the form works with; NULL stays absent.
    return stored ? std::optional<int>(int(*stored)) : std::nullopt;
}

} // namespace

const QList<PersonalFieldInfo>& personalFields()
{
    // The order here is the order in which problem() checks the fields, so the first field that
    // fails names the message.
    static const QList<PersonalFieldInfo> fields{
        personalInfo(PersonalField::ogName, &SettingsData::ogName, &SettingsChanges::ogName, "Ortsgruppen-Name",
                     "Der Ortsgruppen-Name"),
        personalInfo(PersonalField::ogPersonName, &SettingsData::ogPersonName, &SettingsChanges::ogPersonName,
                     "Ihr Name", "Das Feld „Ihr Name“"),
        personalInfo(PersonalField::ogPosition, &SettingsData::ogPosition, &SettingsChanges::ogPosition, "Amt",
                     "Das Amt"),
        personalInfo(PersonalField::ogMobile, &SettingsData::ogMobile, &SettingsChanges::ogMobile, "Handy-Nummer",
                     "Die Handy-Nummer"),
        personalInfo(PersonalField::replyEmail, &SettingsData::replyEmail, &SettingsChanges::replyEmail,
                     "Email-Adresse", "Die Email-Adresse"),
        personalInfo(PersonalField::ogWebsite, &SettingsData::ogWebsite, &SettingsChanges::ogWebsite, "Website",
                     "Die Website"),
    };
    return fields;
}

const QList<TemplateFieldInfo>& templateFields()
{
    // Eleven templates. Only the jubilee message and the signature have their kind set explicitly;
    // every other one is a member message.
    static const QList<TemplateFieldInfo> fields{
        templateInfo(TemplateField::whatsappBirthday, &SettingsData::whatsappBirthdayTemplate,
                     &SettingsChanges::whatsappBirthdayTemplate, "WhatsApp Geburtstagsgruß"),
        templateInfo(TemplateField::whatsappBirthdayWb, &SettingsData::whatsappBirthdayTemplateWb,
                     &SettingsChanges::whatsappBirthdayTemplateWb, "WhatsApp Geburtstagsgruß (WB)"),
        templateInfo(TemplateField::outdatedData, &SettingsData::outdatedDataEmailTemplate,
                     &SettingsChanges::outdatedDataEmailTemplate, "Email für veraltete Daten"),
        templateInfo(TemplateField::dataVerification, &SettingsData::dataVerificationTemplate,
                     &SettingsChanges::dataVerificationTemplate, "Anschreiben Datenabgleich"),
        templateInfo(TemplateField::familienrechtsschutz, &SettingsData::familienrechtsschutzTemplate,
                     &SettingsChanges::familienrechtsschutzTemplate, "Email Familienrechtsschutz"),
        templateInfo(TemplateField::jugend, &SettingsData::jugendEmailTemplate, &SettingsChanges::jugendEmailTemplate,
                     "Email Jugend"),
        templateInfo(TemplateField::senioren, &SettingsData::seniorenEmailTemplate,
                     &SettingsChanges::seniorenEmailTemplate, "Email Senioren"),
        templateInfo(TemplateField::beamte, &SettingsData::beamteEmailTemplate, &SettingsChanges::beamteEmailTemplate,
                     "Email Beamte"),
        templateInfo(TemplateField::frauenvertretung, &SettingsData::frauenvertretungEmailTemplate,
                     &SettingsChanges::frauenvertretungEmailTemplate, "Email Frauenvertretung"),
        templateInfo(TemplateField::jubileeMessage, &SettingsData::jubileeMessageTemplate,
                     &SettingsChanges::jubileeMessageTemplate, "Jubiläums-Nachricht", TemplateKind::jubileeMessage),
        templateInfo(TemplateField::signature, &SettingsData::emailSignature, &SettingsChanges::emailSignature,
                     "Signatur", TemplateKind::signature),
    };
    return fields;
}

const PersonalFieldInfo& infoOf(PersonalField field)
{
    for (const PersonalFieldInfo& info : personalFields())
        if (info.field == field)
            return info;
    // A field missing from the table falls back to the first entry, so a reference is always
    // returned.
    return personalFields().first();
}

const TemplateFieldInfo& infoOf(TemplateField field)
{
    for (const TemplateFieldInfo& info : templateFields())
        if (info.field == field)
            return info;
    return templateFields().first();
}

const FormTextField* formTextFieldOf(StoredText stored)
{
    // Searched by stored member, personal fields first. The result points into a static table, or
    // is null when no field stores there.
    for (const PersonalFieldInfo& info : personalFields())
        if (info.stored == stored)
            return &info;
    for (const TemplateFieldInfo& info : templateFields())
        if (info.stored == stored)
            return &info;
    return nullptr;
}

std::optional<QString> fieldTextProblem(const FormTextField& info, const QString& value)
{
    // Forbidden characters are reported before the length, so a value with both problems shows
    // only the character one.
    if (std::optional<QString> problem = textCharacterProblem(value, info.subject, info.lines))
        return problem;
    // Length in UTF-16 units; exactly maxLength is allowed. A 501-character personal field fails
    // with "… ist zu lang: 501 Zeichen, erlaubt sind höchstens 500.", the counts written by
    // germanCount.
    if (value.size() <= info.maxLength)
        return std::nullopt;
    return QStringLiteral("%1 ist zu lang: %2 Zeichen, erlaubt sind höchstens %3.")
        .arg(info.subject, germanCount(int(value.size())), germanCount(info.maxLength));
}

std::optional<QString> formTextProblem(const FormTextField& info, const QString& value)
{
    // The same check as fieldTextProblem, with the notice that the save was refused.
    if (const std::optional<QString> problem = fieldTextProblem(info, value))
        return *problem + QStringLiteral(" Es wurde nichts gespeichert.");
    return std::nullopt;
}

NotificationTime NotificationTime::parse(const QString& stored)
{
    // "19:30" gives 19 and 30. Pieces after the second are ignored, so "8:30:15" gives 8:30.
    const QStringList pieces = stored.split(QLatin1Char(':'));
    NotificationTime time;
    bool ok = false;
    const int hour = pieces.value(0).toInt(&ok);
    // An hour that is no number, also in an empty text, becomes 8.
    time.hour = ok ? hour : 8;
    // A text without a colon leaves the minute as the struct starts it. A second piece that is no
    // number sets it to 0.
    if (pieces.size() >= 2) {
        const int minute = pieces.value(1).toInt(&ok);
        time.minute = ok ? minute : 0;
    }
    return time;
}

QString NotificationTime::text() const
{
    // Both parts are padded to two digits: hour 8 and minute 5 give "08:05".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

SettingsForm SettingsForm::fromRow(const SettingsData& row)
{
    SettingsForm form;
    for (const PersonalFieldInfo& info : personalFields())
        form.text(info.field) = (row.*info.stored).value_or(QString());
    for (const TemplateFieldInfo& info : templateFields())
        form.text(info.field) = (row.*info.stored).value_or(QString());
    form.jubileeCustomYear = formYear(row.jubileeCustomYear);
    form.jubileeShowAllFromYear = formYear(row.jubileeShowAllFromYear);
    form.messenger = row.defaultMessenger;
    form.emailApp = row.defaultEmailApp;
    form.ogNotifications = row.birthdayNotificationsEnabled;
    form.ogNotificationTime = NotificationTime::parse(row.birthdayNotificationTime);
    form.wbNotifications = row.birthdayNotificationsEnabledWb;
    form.wbNotificationTime = NotificationTime::parse(row.birthdayNotificationTimeWb);
    form.enabledModes = row.enabledModes;
    // Marks the form as filled from a stored row.
    form.loaded = true;
    return form;
}

SettingsChanges SettingsForm::changes() const
{
    SettingsChanges changes;
    // A present text, also an empty one, is written as a text (the data layer stores a
    // null QString as ""), so a field the user emptied never turns into NULL.
    for (const PersonalFieldInfo& info : personalFields())
        changes.*info.changes = NullableText(text(info.field));
    for (const TemplateFieldInfo& info : templateFields())
        changes.*info.changes = NullableText(text(info.field));
    // An empty year field turns into NULL, unlike the texts above.
    changes.jubileeCustomYear = storedYear(jubileeCustomYear);
    changes.jubileeShowAllFromYear = storedYear(jubileeShowAllFromYear);
    // The notification switches, their times and enabledModes are read in fromRow, but only the
    // messenger and the email program go into the changes here.
    changes.defaultMessenger = messenger;
    changes.defaultEmailApp = emailApp;
    return changes;
}

std::optional<QString> SettingsForm::problem() const
{
    // Personal fields are checked before templates, and the first message is returned alone.
    for (const PersonalFieldInfo& info : personalFields())
        if (std::optional<QString> message = formTextProblem(info, text(info.field)))
            return message;
    for (const TemplateFieldInfo& info : templateFields())
        if (std::optional<QString> message = formTextProblem(info, text(info.field)))
            return message;
    return std::nullopt;
}

QStringList SettingsForm::unknownPlaceholderLines() const
{
    QStringList lines;
    for (const TemplateFieldInfo& info : templateFields()) {
        const QStringList unknown = TemplateService::unknownPlaceholders(text(info.field), info.kind);
        if (unknown.isEmpty())
            continue;
        QStringList quoted;
        for (const QString& placeholder : unknown)
            quoted << QStringLiteral("„") + placeholder + QStringLiteral("“");
        // One line per template, for example „{{foo}}“, „{{bar}}“ in „Email Jugend“.
        lines << quoted.join(QStringLiteral(", ")) + QStringLiteral(" in „") + info.name + QStringLiteral("“");
    }
    return lines;
}

std::optional<int> SettingsForm::typedYear(const QString& text, int lowest, std::optional<int> current)
{
    // An emptied field clears the year.
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // A text that is no number, or lies outside lowest to 99, keeps the current value. With lowest
    // 1, "150" and "abc" both give current, while "25" gives 25.
    if (!ok || value < lowest || value > 99)
        return current;
    return value;
}

QString messengerName(const QString& id)
{
    if (id == QLatin1String("telegram"))
        return QStringLiteral("Telegram");
    if (id == QLatin1String("signal"))
        return QStringLiteral("Signal");
    if (id == QLatin1String("sms"))
        return QStringLiteral("SMS");
    // Any other id, the empty one included, is shown as WhatsApp.
    return QStringLiteral("WhatsApp");
}

QString notificationSummary(const SettingsForm& form)
{
    QStringList active;
    // The OG time is shown unless only the election unit is enabled; the WB time unless only the
    // local group is.
    if (form.enabledModes != QLatin1String("lf_only") && form.ogNotifications)
        active << QStringLiteral("OG ") + form.ogNotificationTime.text();
    if (form.enabledModes != QLatin1String("og_only") && form.wbNotifications)
        active << QStringLiteral("WB ") + form.wbNotificationTime.text();
    // With OG on at 08:00 and WB on at 18:30 in a mode allowing both, the text is "Aktiv: OG 08:00
    // · WB 18:30". With neither on, it is "Deaktiviert".
    return active.isEmpty() ? QStringLiteral("Deaktiviert")
                            : QStringLiteral("Aktiv: ") + active.join(QStringLiteral(" · "));
}

} // namespace tavrel
