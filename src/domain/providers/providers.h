#pragma once

// The providers the whole application shares: the database, the settings row and the
// services that more than one subsystem reaches. Each value is computed at its first
// read and kept for the run unless invalidated; the database is closed when the
// provider scope ends.

#include "core/state/provider.h"
#include "data/database/app_database.h"
#include "domain/services/birthday_service.h"
#include "domain/services/column_mapping_service.h"
#include "domain/services/custom_field_service.h"
#include "domain/services/delegate_service.h"
#include "domain/services/notification_service.h"
#include "domain/services/position_history_service.h"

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

// The settings row. Writers invalidate it after each settings write.
inline const state::AsyncProvider<SettingsData> settingsProvider(
    "settingsProvider", [](state::Ref& ref) { return ref.watch(databaseProvider)->getSettings(); });

inline const DatabaseServiceProvider<CustomFieldService> customFieldServiceProvider("customFieldServiceProvider");

// All custom field definitions by ascending sort order.
inline const state::AsyncProvider<QList<CustomFieldDefinitionData>> customFieldDefinitionsProvider(
    "customFieldDefinitionsProvider",
    [](state::Ref& ref) { return ref.watch(customFieldServiceProvider)->getFieldDefinitions(); });

// The custom field values of one member, keyed by (member number, data mode): definition
// id -> value.
using CustomFieldValues = QMap<qint64, std::optional<QString>>;
inline const state::AsyncProviderFamily<std::pair<QString, QString>, CustomFieldValues>
    customFieldValuesForMemberProvider("customFieldValuesForMemberProvider",
                                       [](state::Ref& ref, const std::pair<QString, QString>& member) {
                                           return ref.watch(customFieldServiceProvider)
                                               ->getValuesForMember(member.first, member.second);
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
