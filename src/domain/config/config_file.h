#pragma once

// The configuration file read from outside: its whole content is checked (syntax, kind,
// version, the type of every value, the range of every setting) before anything is
// written, and comes out as plain records for the import. The reader needs neither
// the database nor widgets. Bad input ends in a ConfigFileError with a German message.
// What a file can make it hold is bounded while it is read: the file's size, the
// nesting, the elements of each list (by what a real export can hold) and the memory
// against the file's size.

#include "core/exceptions.h"
#include "domain/common/text_rules.h"
#include "domain/config/config_options.h"
#include "domain/members/custom_field_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

namespace tavrel {

// The version that this program writes into its files.
QString configFileVersion();
// Files larger than this are refused before they are read. A backup of the largest
// group the program is built for (the phone lists of both modes full, each member with
// a few calls and notes) takes about 110 MB; the export refuses to write a file larger
// than this, so that every backup it writes imports again.
inline constexpr qint64 kConfigFileMaxBytes = 256LL * 1024 * 1024;
// Deeper nesting than this is refused while the JSON is read.
inline constexpr int kConfigFileMaxDepth = 32;

// The most elements each list of a file may hold: what an export of the largest group
// holds, with room. The program is built for 100,000 members in each data mode; the
// phone list, the delegates and the board hold at most one element per member and
// mode, the auditors and strike leaders belong to the local group alone. The custom
// fields are as many as their service lets exist at once. A member's calls and an
// auditor's audits gather over the years and no screen limits them, so that their
// lists are bounded only by the file's size and the memory its reading may take: a
// backup of a long history must import.
inline constexpr std::size_t kConfigMaxMembersPerMode = 100'000;
inline constexpr std::size_t kConfigMaxPhoneEntries = 2 * kConfigMaxMembersPerMode;
inline constexpr std::size_t kConfigMaxDelegates = 2 * kConfigMaxMembersPerMode;
inline constexpr std::size_t kConfigMaxBoardMembers = 2 * kConfigMaxMembersPerMode;
inline constexpr std::size_t kConfigMaxAuditors = kConfigMaxMembersPerMode;
inline constexpr std::size_t kConfigMaxStrikeLeaders = kConfigMaxMembersPerMode;
inline constexpr std::size_t kConfigMaxCallRecordsPerEntry = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t kConfigMaxAuditRecordsPerAuditor = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t kConfigMaxCustomFields = kMaxCustomFields;
// Lists under keys the file format does not know.
inline constexpr std::size_t kConfigMaxOtherElements = 1'000;
// The memory a file's document may take while it is read, against the file's size; with
// the file itself and the records made from it, the reading stays within about ten
// times the file's size.
inline constexpr double kConfigMemoryFactor = 8.0;

// A file that cannot be imported; the message is German and complete. Whatever of the
// file it quotes (a value, a key, a name inside a value) shows its control characters
// as symbols ("OG␀Nul", "Team␊Süd"), so that the message neither ends at a NUL nor
// breaks where it is shown, whichever check wrote it.
class ConfigFileError : public AppException {
public:
    explicit ConfigFileError(const QString& message) : AppException(visibleControlCharacters(message)) {}
};

// A settings value of the file: a text, an integer, a yes/no or a date-time.
using ConfigValue = std::variant<QString, qint64, bool, QDateTime>;

struct ConfigBoardMember {
    std::optional<QString> memberId;
    std::optional<QString> position;
    std::optional<QDateTime> startDate;
    qint64 sortOrder = 0;
    QString dataMode = QStringLiteral("og");

    // Whether the import writes it: without member number, position or start it skips it.
    bool isImported() const { return memberId && position && startDate; }
};

struct ConfigAuditRecord {
    std::optional<QDateTime> auditDate;
    std::optional<QString> notes;
};

struct ConfigAuditor {
    std::optional<QString> memberId;
    std::optional<QDateTime> electedDate;
    qint64 sortOrder = 0;
    QList<ConfigAuditRecord> auditRecords;

    bool isImported() const { return memberId && electedDate; }
};

struct ConfigStrikeLeader {
    std::optional<QString> memberId;
    std::optional<QString> notes;
    qint64 sortOrder = 0;

    bool isImported() const { return memberId.has_value(); }
};

struct ConfigCallRecord {
    std::optional<QDateTime> callDate;
    bool reached = true;
    std::optional<QString> notes;
};

struct ConfigPhoneEntry {
    QString memberId; // never blank: an entry without one is refused
    QString dataMode = QStringLiteral("lf");
    bool hasDocuments = false;
    std::optional<qint64> delegateId;
    QList<ConfigCallRecord> callRecords;
};

struct ConfigDelegate {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> notes;
    std::optional<qint64> color;
    QString dataMode = QStringLiteral("lf");
};

struct ConfigCustomField {
    std::optional<QString> fieldName;
    QString fieldType = QStringLiteral("text");
    QString mode = QStringLiteral("both");
    qint64 sortOrder = 0;
    bool isVisible = true;
    std::optional<QString> importColumnName;

    bool isImported() const { return fieldName.has_value(); }
};

// What a loaded file holds, for the import dialog.
struct ConfigPreview {
    std::array<bool, 8> settingsGroups{}; // by ConfigOption, the eight settings groups
    int boardMemberCount = 0;
    int auditorCount = 0;
    int strikeLeaderCount = 0;
    int phoneListCount = 0;
    int customFieldCount = 0;
    std::optional<QString> version;
    std::optional<QDateTime> exportDate;

    // Whether the group can be imported: a settings group with a value, a list with
    // at least one element that the import writes (the counts leave out the elements it
    // skips).
    bool offers(ConfigOption option) const;
    int count(ConfigOption option) const;
    // Nothing at all to import.
    bool isEmpty() const;
};

struct ConfigFile {
    std::optional<QString> version;
    std::optional<QDateTime> exportDate;
    bool hasSettings = false;
    // The settings keys that hold a value (null never clears a stored value), in file
    // order, each checked against its range.
    QList<std::pair<QString, ConfigValue>> settings;
    QList<ConfigBoardMember> boardMembers;
    QList<ConfigAuditor> auditors;
    QList<ConfigStrikeLeader> strikeLeaders;
    // Missing or null: none (the local phone list or delegates stay as they are).
    std::optional<QList<ConfigPhoneEntry>> phoneList;
    std::optional<QList<ConfigDelegate>> delegates;
    QList<ConfigCustomField> customFields;

    ConfigPreview preview() const;
    // The settings group of a settings key of the file.
    static ConfigOption groupOfKey(const QString& key);
};

// Called now and then while a file is read; a reading that is to stop throws from it
// (a cancelled job). May be empty.
using ConfigReadCheckpoint = std::function<void()>;

// Reads and checks the bytes of a configuration file. Throws ConfigFileError, and what
// the checkpoint throws.
ConfigFile readConfigFile(const QByteArray& bytes, const ConfigReadCheckpoint& checkpoint = {});
// Reads the file at `path` (refusing one that is too large before reading it) and
// checks it. Throws ConfigFileError, and what the checkpoint throws.
ConfigFile readConfigFileAt(const QString& path, const ConfigReadCheckpoint& checkpoint = {});

// Where a value of a record list stands, for messages: „delegates“, Eintrag 2, „name“
// (`index` counts from 0).
QString configRecordPlace(const char* list, qsizetype index, const char* key);
// The same for a value of a list inside an element: „phoneList“, Eintrag 1,
// „callRecords“, Eintrag 2, „notes“.
QString configNestedRecordPlace(const char* list, qsizetype index, const char* nestedList, qsizetype nestedIndex,
                                const char* key);
// Refuse a value that its type allows and its rule does not, naming where it stands and
// what it is (a long value shortened, control characters shown as symbols). Throw
// ConfigFileError. The reason comes in one of two forms:
// - a predicate that reads on after the value: „sortOrder“ = „-1“ ist kleiner als 0.
[[noreturn]] void refuseConfigValue(const QString& place, const QString& value, const QString& predicate);
// - a sentence of its own, as the rules of the screens word their problems, set apart
//   by a colon: „ogName“ = „OG␀Nul“: Der Ortsgruppen-Name darf kein Nullzeichen (NUL)
//   enthalten.
[[noreturn]] void refuseConfigValueByRule(const QString& place, const QString& value, const QString& sentence);
// Refuses a number outside low … high as refuseConfigValue does.
void checkConfigRange(const QString& place, qint64 value, qint64 low, qint64 high);

// Why an export of `bytes` is not written: its import would refuse it as too large.
QString configFileTooLargeText(qint64 bytes);

// Dates in the file: local wall-clock time "yyyy-MM-ddTHH:mm:ss.zzz".
QString configDateText(const QDateTime& value);
// The suggested name of an export made at `now`: "og_config_2025-03-14T09-05-07.json".
QString configFileName(const QDateTime& now);

} // namespace tavrel
