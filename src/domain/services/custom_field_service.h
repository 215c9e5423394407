#pragma once

#include "domain/services/database_service.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tavrel {

// The custom field definitions of the member card and their values, one per member
// number, data mode and definition.
class CustomFieldService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;

    // Every definition, by ascending sort order, whatever its mode or visibility.
    QList<CustomFieldDefinitionData> getFieldDefinitions();
    // Definition id -> stored value (none where NULL) of one member of one data mode.
    QMap<qint64, std::optional<QString>> getValuesForMember(const QString& memberId, const QString& dataMode);
};

} // namespace tavrel
