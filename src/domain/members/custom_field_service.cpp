#include "domain/members/custom_field_service.h"

#include "core/utils/text_order.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"

#include <QSet>

namespace tavrel {

namespace {

using MemberText = std::optional<QString> MemberData::*;

// The member columns a field can be filled from.
MemberText memberColumn(const QString& key)
{
    static const QMap<QString, MemberText> columns{
        {QStringLiteral("activity"), &MemberData::activity},
        {QStringLiteral("company1"), &MemberData::company1},
        {QStringLiteral("location1"), &MemberData::location1},
        {QStringLiteral("preferredLocation"), &MemberData::preferredLocation},
        {QStringLiteral("workLocation"), &MemberData::workLocation},
        {QStringLiteral("contributionGroup"), &MemberData::contributionGroup},
        {QStringLiteral("salutation"), &MemberData::salutation},
        {QStringLiteral("ogName"), &MemberData::ogName},
        {QStringLiteral("state"), &MemberData::state},
    };
    return columns.value(key, nullptr);
}

} // namespace

CustomFieldService::CustomFieldService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

QList<CustomFieldDefinitionData> CustomFieldService::getFieldDefinitions()
{
    AppDatabase& db = database();
    return db.select(db.customFieldDefinitions).orderBy({db.customFieldDefinitions.sortOrder.asc()}).get();
}

CustomFieldDefinitionData CustomFieldService::createFieldDefinition(const QString& fieldName,
                                                                    const QString& fieldType,
                                                                    const std::optional<QString>& importColumnName,
                                                                    const QString& mode)
{
    AppDatabase& db = database();
    // Reading the last sort order and inserting after it is one transaction, so that two
    // definitions created at the same time cannot get the same place.
    return db.transaction([&] {
        const QList<CustomFieldDefinitionData> existing = getFieldDefinitions();
        CustomFieldDefinitionChanges row = CustomFieldDefinitionChanges::insert(fieldName);
        row.fieldType = fieldType;
        row.mode = mode;
        row.sortOrder = existing.isEmpty() ? 0 : existing.last().sortOrder + 1;
        row.importColumnName = importColumnName;
        const qint64 id = db.insert(db.customFieldDefinitions, row);
        return db.select(db.customFieldDefinitions).where(db.customFieldDefinitions.id.equals(id)).getSingle();
    });
}

CustomFieldService::CreatedField CustomFieldService::createFilledFieldDefinition(
    const QString& fieldName, const QString& fieldType, const std::optional<QString>& importColumnName,
    const QString& mode, const std::optional<QString>& fillColumn)
{
    return database().transaction([&] {
        CreatedField created{createFieldDefinition(fieldName, fieldType, importColumnName, mode), 0};
        if (!fillColumn)
            return created;
        QList<DataMode> modes;
        if (mode == QLatin1String("both"))
            modes = {DataMode::localGroup, DataMode::electionUnit};
        else
            modes = {DataMode::fromStored(mode)};
        for (const DataMode dataMode : modes)
            created.valuesWritten += populateFromMemberColumn(dataMode, created.definition.id, *fillColumn);
        return created;
    });
}

void CustomFieldService::updateFieldDefinition(qint64 id, const FieldDefinitionUpdate& changes)
{
    AppDatabase& db = database();
    CustomFieldDefinitionChanges update;
    if (changes.fieldName)
        update.fieldName = *changes.fieldName;
    if (changes.fieldType)
        update.fieldType = *changes.fieldType;
    if (changes.mode)
        update.mode = *changes.mode;
    if (changes.sortOrder)
        update.sortOrder = *changes.sortOrder;
    if (changes.isVisible)
        update.isVisible = *changes.isVisible;
    if (changes.clearImportColumnName)
        update.importColumnName = std::optional<QString>();
    else if (changes.importColumnName)
        update.importColumnName = changes.importColumnName;
    update.updatedAt = m_clock.now();
    db.update(db.customFieldDefinitions).where(db.customFieldDefinitions.id.equals(id)).write(update);
}

void CustomFieldService::deleteFieldDefinition(qint64 id)
{
    AppDatabase& db = database();
    // Values and definition go together: a failing second statement must not leave the
    // definition without its values.
    db.transaction([&] {
        db.deleteFrom(db.customFieldValues).where(db.customFieldValues.fieldDefinitionId.equals(id)).go();
        db.deleteFrom(db.customFieldDefinitions).where(db.customFieldDefinitions.id.equals(id)).go();
    });
}

void CustomFieldService::reorderFields(const QList<qint64>& ids)
{
    database().transaction([&] {
        for (qsizetype position = 0; position < ids.size(); ++position)
            updateFieldDefinition(ids[position], {.sortOrder = position});
    });
}

void CustomFieldService::setFieldValue(const QString& memberId, DataMode dataMode, qint64 fieldDefinitionId,
                                       const std::optional<QString>& value)
{
    AppDatabase& db = database();
    const auto& values = db.customFieldValues;
    // Looking for the row and writing it is one transaction (a savepoint inside the
    // caller's), so that two calls cannot both insert a row for the same value.
    db.transaction([&] {
        const std::optional<CustomFieldValueData> existing =
            db.select(values)
                .where(values.memberId.equals(memberId) && values.dataMode.equals(dataMode.storedText())
                       && values.fieldDefinitionId.equals(fieldDefinitionId))
                .getSingleOrNull();
        if (!existing) {
            CustomFieldValueChanges row = CustomFieldValueChanges::insert(memberId, fieldDefinitionId);
            row.dataMode = dataMode.storedText();
            row.value = value;
            db.insert(values, row);
            return;
        }
        CustomFieldValueChanges update;
        update.value = value;
        update.updatedAt = m_clock.now();
        db.update(values).where(values.id.equals(existing->id)).write(update);
    });
}

QMap<qint64, std::optional<QString>> CustomFieldService::getValuesForMember(const QString& memberId,
                                                                            DataMode dataMode)
{
    AppDatabase& db = database();
    const auto& values = db.customFieldValues;
    QMap<qint64, std::optional<QString>> byDefinition;
    const QList<CustomFieldValueData> rows =
        db.select(values).where(values.memberId.equals(memberId) && values.dataMode.equals(dataMode.storedText())).get();
    // Should two rows share a definition, the one read later wins.
    for (const CustomFieldValueData& row : rows)
        byDefinition.insert(row.fieldDefinitionId, row.value);
    return byDefinition;
}

QStringList CustomFieldService::getDistinctValuesForField(qint64 fieldDefinitionId)
{
    AppDatabase& db = database();
    const auto& values = db.customFieldValues;
    const QList<CustomFieldValueData> rows =
        db.select(values).where(values.fieldDefinitionId.equals(fieldDefinitionId) && values.value.isNotNull()).get();
    QSet<QString> seen;
    QStringList distinct;
    for (const CustomFieldValueData& row : rows) {
        const QString& text = *row.value;
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            distinct << text;
        }
    }
    return sortedPlain(distinct);
}

int CustomFieldService::populateFromMemberColumn(DataMode dataMode, qint64 fieldDefinitionId,
                                                 const QString& columnKey)
{
    const MemberText column = memberColumn(columnKey);
    if (!column)
        return 0;
    AppDatabase& db = database();
    const QList<MemberData> members =
        db.select(db.members).where(db.members.dataMode.equals(dataMode.storedText()) && db.members.isActive.equals(true)).get();
    return db.transaction([&] {
        int written = 0;
        for (const MemberData& member : members) {
            const std::optional<QString>& text = member.*column;
            if (!text || text->isEmpty())
                continue;
            setFieldValue(member.memberId, dataMode, fieldDefinitionId, *text);
            ++written;
        }
        return written;
    });
}

} // namespace tavrel
