#pragma once

// The providers the whole application shares: the database, the revisions of its
// tables, the settings row and the services that more than one subsystem reaches.
// Each value is computed at its first read and kept for the run unless invalidated;
// the database is closed when the provider scope ends.
//
// Refresh by table: a provider that shows rows watches the revisions of the tables it
// reads, and so computes again after every commit that changed one of them, whoever
// wrote (an import on its worker, a deletion, an edit on a screen):
//   const state::AsyncProvider<int> auditorsCountProvider("auditorsCountProvider", [](state::Ref& ref) {
//       const auto db = ref.watch(databaseProvider);
//       watchTables(ref, db->auditors);
//       return [db] { return int(db->select(db->auditors).where(db->auditors.endDate.isNull()).count()); };
//   });
// Nobody invalidates such a provider after writing; explicit invalidation is left for
// values that no table holds.

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/app_database.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/committees/position_history_service.h"
#include "domain/import/column_mapping_service.h"
#include "domain/members/custom_field_service.h"
#include "domain/occasions/birthday_service.h"
#include "domain/occasions/notification_service.h"
#include "domain/phone_list/delegate_service.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tavrel {

// The one database of the run; its file opens at the first statement.
inline const state::Provider<std::shared_ptr<AppDatabase>> databaseProvider(
    "databaseProvider", [](state::Ref& ref) {
        auto database = std::make_shared<AppDatabase>();
        ref.onDispose([database] { database->close(); });
        return database;
    });

// The revision of one table, by its SQL name. A commit that changed rows of the table
// (on any thread) invalidates it on the window's thread, and with it every provider
// that watches it.
extern const state::ProviderFamily<QString, quint64> tableRevisionProvider;

// Watches the revisions of the tables a computation reads.
template <typename... Tables>
void watchTables(state::Ref& ref, const Tables&... tables)
{
    (ref.watch(tableRevisionProvider(QString::fromUtf8(tables.actualTableName()))), ...);
}

// The provider of a service that holds nothing but the database.
template <typename Service>
class DatabaseServiceProvider : public state::Provider<std::shared_ptr<Service>> {
public:
    explicit DatabaseServiceProvider(const char* name)
        : state::Provider<std::shared_ptr<Service>>(name, [](state::Ref& ref) {
              return std::make_shared<Service>(ref.watch(databaseProvider));
          })
    {
    }
};

// The settings row; read again after every commit that changed it.
inline const state::AsyncProvider<SettingsData> settingsProvider("settingsProvider", [](state::Ref& ref) {
    const auto db = ref.watch(databaseProvider);
    watchTables(ref, db->settings);
    return [db] { return db->getSettings(); };
});

// The settings row as the run found it, read once on a worker. It is the run's first
// statement, which opens the database file and creates or upgrades its schema; the
// window shows its loading state until it has arrived (or failed). The values the
// window starts with (the data mode, the dashboard's group filters) come from it.
inline const state::AsyncProvider<SettingsData> startSettingsProvider("startSettingsProvider", [](state::Ref& ref) {
    const auto db = ref.watch(databaseProvider);
    return [db] { return db->getSettings(); };
});

// The start settings for a provider whose first value comes from them: the row once it
// has arrived, none before and when it cannot be read. A state provider that has been
// set no longer follows them.
inline std::optional<SettingsData> startSettings(state::Ref& ref)
{
    const state::AsyncValue<SettingsData> settings = ref.watch(startSettingsProvider);
    return settings.hasValue() ? std::optional<SettingsData>(settings.value()) : std::nullopt;
}

inline const DatabaseServiceProvider<CustomFieldService> customFieldServiceProvider("customFieldServiceProvider");

// All custom field definitions by ascending sort order.
inline const state::AsyncProvider<QList<CustomFieldDefinitionData>> customFieldDefinitionsProvider(
    "customFieldDefinitionsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(customFieldServiceProvider);
        watchTables(ref, service->database().customFieldDefinitions);
        return [service] { return service->getFieldDefinitions(); };
    });

// The custom field values of one member, keyed by (member number, data mode): definition
// id -> value.
using CustomFieldValues = QMap<qint64, std::optional<QString>>;
inline const state::AsyncProviderFamily<std::pair<QString, DataMode>, CustomFieldValues>
    customFieldValuesForMemberProvider("customFieldValuesForMemberProvider",
                                       [](state::Ref& ref, const std::pair<QString, DataMode>& member) {
                                           const auto service = ref.watch(customFieldServiceProvider);
                                           watchTables(ref, service->database().customFieldValues);
                                           return [service, member] {
                                               return service->getValuesForMember(member.first, member.second);
                                           };
                                       });

inline const DatabaseServiceProvider<BirthdayService> birthdayServiceProvider("birthdayServiceProvider");

inline const state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider(
    "notificationServiceProvider", [](state::Ref& ref) {
        return std::make_shared<NotificationService>(ref.watch(databaseProvider), ref.watch(birthdayServiceProvider));
    });

inline const DatabaseServiceProvider<ColumnMappingService> columnMappingServiceProvider("columnMappingServiceProvider");

inline const DatabaseServiceProvider<DelegateService> delegateServiceProvider("delegateServiceProvider");

inline const DatabaseServiceProvider<PositionHistoryService> positionHistoryServiceProvider("positionHistoryServiceProvider");

} // namespace tavrel
