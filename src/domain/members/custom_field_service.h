#pragma once

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "domain/common/database_service.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// The custom field definitions of the member card and their values, one per member
// number, data mode and definition. The service stores whatever texts it is given; the
// meaning of types and modes belongs to the member card and its configuration.
// Database failures reach the caller unchanged.
class CustomFieldService : public DatabaseService {
public:
    explicit CustomFieldService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The changes of updateFieldDefinition; an absent value leaves its column alone.
    struct FieldDefinitionUpdate {
        std::optional<QString> fieldName = std::nullopt;
        std::optional<QString> fieldType = std::nullopt;
        std::optional<QString> mode = std::nullopt;
        std::optional<qint64> sortOrder = std::nullopt;
        std::optional<bool> isVisible = std::nullopt;
        std::optional<QString> importColumnName = std::nullopt;
        // Empties import_column_name, also when `importColumnName` is given.
        bool clearImportColumnName = false;
    };

    // Every definition, by ascending sort order, whatever its mode or visibility.
    QList<CustomFieldDefinitionData> getFieldDefinitions();
    // A new visible definition after the last one (sort order 0 for the first), as
    // stored.
    CustomFieldDefinitionData createFieldDefinition(const QString& fieldName, const QString& fieldType,
                                                    const std::optional<QString>& importColumnName,
                                                    const QString& mode);
    // A new definition and how many member values were copied into it.
    struct CreatedField {
        CustomFieldDefinitionData definition;
        int valuesWritten = 0;
    };
    // Creates a definition and, with `fillColumn`, copies that member column into it for
    // the modes the definition applies to ("both": the local group's, then the election
    // unit's). One transaction: a failure leaves neither the definition nor any value.
    CreatedField createFilledFieldDefinition(const QString& fieldName, const QString& fieldType,
                                             const std::optional<QString>& importColumnName, const QString& mode,
                                             const std::optional<QString>& fillColumn);
    // Writes the given columns and the change time; an unknown id changes nothing.
    void updateFieldDefinition(qint64 id, const FieldDefinitionUpdate& changes);
    // Removes the definition together with its values of every member in both modes.
    void deleteFieldDefinition(qint64 id);
    // Gives the listed definitions the sort orders 0, 1, 2 ... in list order, in one
    // transaction (never half a new order); the others keep theirs.
    void reorderFields(const QList<qint64>& ids);

    // Stores the value (none as NULL) of one member of one data mode, updating the row
    // that holds it or inserting one. Fails without writing when several rows hold it.
    void setFieldValue(const QString& memberId, DataMode dataMode, qint64 fieldDefinitionId,
                       const std::optional<QString>& value);
    // Definition id -> stored value (none where NULL) of one member of one data mode.
    QMap<qint64, std::optional<QString>> getValuesForMember(const QString& memberId, DataMode dataMode);
    // The non-empty values of a field over all members and both modes, each once, in
    // plain text order (capitals before small letters, umlauts after "z").
    QStringList getDistinctValuesForField(qint64 fieldDefinitionId);

    // Copies a member column ("activity", "company1", "location1", "preferredLocation",
    // "workLocation", "contributionGroup", "salutation", "ogName", "state") of every
    // active member of the mode into the field, where it holds a non-empty text; one
    // transaction. Returns the number of values written; 0 for any other key.
    int populateFromMemberColumn(DataMode dataMode, qint64 fieldDefinitionId, const QString& columnKey);

private:
    const Clock& m_clock;
};

} // namespace tavrel
