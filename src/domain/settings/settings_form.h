#pragma once

// The values the settings screen edits, from the moment the settings row has been read
// until "Speichern" writes them: the sender's data, the message templates and the
// signature, the extra jubilee rules and the preferred messenger and e-mail program,
// and (shown, written elsewhere) the birthday-notification settings.

#include "data/database/tables/settings_table.h"
#include "domain/common/text_rules.h"
#include "domain/communication/template_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tavrel {

// The sender's own data, used in signatures.
enum class PersonalField { ogName, ogPersonName, ogPosition, ogMobile, replyEmail, ogWebsite };

// The texts that messages are made from.
enum class TemplateField {
    signature,
    whatsappBirthday,
    whatsappBirthdayWb,
    outdatedData,
    dataVerification,
    familienrechtsschutz,
    jugend,
    senioren,
    beamte,
    frauenvertretung,
    jubileeMessage,
};

using NullableText = std::optional<QString>;
using StoredText = NullableText SettingsData::*;
using ChangedText = db::Value<NullableText> SettingsChanges::*;

// One text of the form: where it is stored, its German name, the field as the subject
// of a German sentence ("Der Ortsgruppen-Name", "Die Vorlage „Email Jugend“"), how long
// it may be and whether it is one line (the sender's data) or may have several
// (templates, signature).
struct FormTextField {
    StoredText stored;
    ChangedText changes;
    QString name;
    QString subject;
    int maxLength;
    TextLines lines = TextLines::one;
};

struct PersonalFieldInfo : FormTextField {
    PersonalField field;
};

struct TemplateFieldInfo : FormTextField {
    TemplateField field;
    TemplateService::TemplateKind kind;
};

// The six personal fields and the eleven texts, in the order "Speichern" writes them.
const QList<PersonalFieldInfo>& personalFields();
const QList<TemplateFieldInfo>& templateFields();
const PersonalFieldInfo& infoOf(PersonalField field);
const TemplateFieldInfo& infoOf(TemplateField field);
// The text of the form that is stored in this settings column, or none.
const FormTextField* formTextFieldOf(StoredText stored);
// Why the text may not be stored in the field (German, for the user), or nothing: it is
// longer than a message can carry, or holds a NUL, or a line break in a one-line field.
// "Es wurde nichts gespeichert." ends it.
std::optional<QString> formTextProblem(const FormTextField& info, const QString& value);
// The same reason alone, for a screen that stores the same setting on its way (the
// group's name that a member import names): "Der Ortsgruppen-Name ist zu lang: …".
std::optional<QString> fieldTextProblem(const FormTextField& info, const QString& value);

// A time of day of the birthday reminders.
struct NotificationTime {
    int hour = 8;
    int minute = 0;
    // The stored "HH:mm" read leniently: the hour 8 and the minute 0 where a piece does
    // not read ("7:5" is 07:05, "9" is 09:00, "abc" is 08:00).
    static NotificationTime parse(const QString& stored);
    // "HH:mm" with two digits each, as stored.
    QString text() const;
    bool operator==(const NotificationTime&) const = default;
};

struct SettingsForm {
    std::array<QString, 6> personal;
    std::array<QString, 11> templates;
    std::optional<int> jubileeCustomYear;
    std::optional<int> jubileeShowAllFromYear;
    QString messenger = QStringLiteral("whatsapp");
    QString emailApp = QStringLiteral("default");
    // Shown by the screen, written by the notification controls only.
    bool ogNotifications = false;
    NotificationTime ogNotificationTime;
    bool wbNotifications = false;
    NotificationTime wbNotificationTime;
    QString enabledModes = QStringLiteral("both");
    // True once the values came from the stored row. Until then they are only the
    // screen's initial values, and writing them would blank the stored settings.
    bool loaded = false;

    // The values of a stored row; unset texts read as empty ones.
    static SettingsForm fromRow(const SettingsData& row);

    QString& text(PersonalField field) { return personal[std::size_t(field)]; }
    const QString& text(PersonalField field) const { return personal[std::size_t(field)]; }
    QString& text(TemplateField field) { return templates[std::size_t(field)]; }
    const QString& text(TemplateField field) const { return templates[std::size_t(field)]; }

    // What "Speichern" writes: the six personal fields and the eleven texts as they are
    // (an empty field as the empty text, never NULL), the two jubilee years (NULL when
    // unset), the messenger and the e-mail program. Nothing else.
    SettingsChanges changes() const;

    // Why the values may not be stored (German, for the user), or nothing: the first
    // text that formTextProblem refuses.
    std::optional<QString> problem() const;

    // One German line per text that holds placeholders nothing fills, e.g.
    // "„{{Vorname}}“ in „Email Jugend“".
    QStringList unknownPlaceholderLines() const;

    // The extra jubilee year as typed: 1 to 99 sets it, an empty text unsets it,
    // anything else leaves it as it was. "Alle ab Jahr" likewise with 0 to 99.
    static std::optional<int> typedYear(const QString& text, int lowest, std::optional<int> current);
};

// The German names the screen shows for the stored messenger and e-mail program ids.
QString messengerName(const QString& id);

// The subtitle of the birthday-notification section: "Aktiv: OG 08:00 · WB 07:05" for
// the modes that are offered and switched on, else "Deaktiviert".
QString notificationSummary(const SettingsForm& form);

} // namespace tavrel
