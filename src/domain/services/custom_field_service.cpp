/*
 * Reads the custom field definitions and one member's stored values straight from the database
 * that DatabaseService hands out.
 */
#include "domain/services/custom_field_service.h"

namespace tavrel {

QList<CustomFieldDefinitionData> CustomFieldService::getFieldDefinitions()
{
    AppDatabase& db = database();
    // Ascending sort order, so the member card shows the definitions in the order the user set.
    return db.select(db.customFieldDefinitions).orderBy({db.customFieldDefinitions.sortOrder.asc()}).get();
}

QMap<qint64, std::optional<QString>> CustomFieldService::getValuesForMember(const QString& memberId,
                                                                            const QString& dataMode)
{
    AppDatabase& db = database();
    const auto& values = db.customFieldValues;
    QMap<qint64, std::optional<QString>> byDefinition;
    const QList<CustomFieldValueData> rows =
        db.select(values).where(values.memberId.equals(memberId) && values.dataMode.equals(dataMode)).get();
    // Should two rows share a definition, the one read later wins.
    for (const CustomFieldValueData& row : rows)
        byDefinition.insert(row.fieldDefinitionId, row.value);
    return byDefinition;
}

} // namespace tavrel
