#include "domain/members/custom_field_service.h"

#include "core/exceptions.h"
#include "core/utils/text_order.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"
#include "domain/common/list_order.h"
#include "domain/members/custom_field_rules.h"

#include <QSet>

#include <stdexcept>

namespace tavrel {

namespace {

using MemberTextColumn = const db::Column<std::optional<QString>> MembersTable::*;

// The member columns a field can be filled from.
MemberTextColumn memberColumn(const QString& key)
{
    static const QMap<QString, MemberTextColumn> columns{
        {QStringLiteral("activity"), &MembersTable::activity},
        {QStringLiteral("company1"), &MembersTable::company1},
        {QStringLiteral("location1"), &MembersTable::location1},
        {QStringLiteral("preferredLocation"), &MembersTable::preferredLocation},
        {QStringLiteral("workLocation"), &MembersTable::workLocation},
        {QStringLiteral("contributionGroup"), &MembersTable::contributionGroup},
        {QStringLiteral("salutation"), &MembersTable::salutation},
        {QStringLiteral("ogName"), &MembersTable::ogName},
        {QStringLiteral("state"), &MembersTable::state},
    };
    return columns.value(key, nullptr);
}

// A name or import column name that the field dialog would not store is refused,
// whoever writes it.
void refuseDefinitionProblem(const std::optional<QString>& problem)
{
    if (problem)
        throw AppException(*problem);
}

} // namespace

CustomFieldService::CustomFieldService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

QList<CustomFieldDefinitionData> CustomFieldService::getFieldDefinitions()
{
    AppDatabase& db = database();
    const auto& d = db.customFieldDefinitions;
    // Equal numbers in the order they were added.
    return db.select(d).orderBy({d.sortOrder.asc(), d.id.asc()}).get();
}

CustomFieldDefinitionData CustomFieldService::createFieldDefinition(const QString& fieldName,
                                                                    const QString& fieldType,
                                                                    const std::optional<QString>& importColumnName,
                                                                    const QString& mode)
{
    refuseDefinitionProblem(customFieldNameProblem(fieldName));
    if (importColumnName)
        refuseDefinitionProblem(importColumnNameProblem(*importColumnName));
    AppDatabase& db = database();
    // Reading the last sort order and inserting after it is one transaction, so that two
    // definitions created at the same time cannot get the same place.
    return db.transaction([&] {
        const QList<CustomFieldDefinitionData> existing = getFieldDefinitions();
        refuseDefinitionProblem(customFieldCountProblem(existing.size()));
        CustomFieldDefinitionChanges row = CustomFieldDefinitionChanges::insert(fieldName);
        row.fieldType = fieldType;
        row.mode = mode;
        row.sortOrder = existing.isEmpty() ? 0 : sortOrderAfter(existing.last().sortOrder);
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
    if (changes.fieldName)
        refuseDefinitionProblem(customFieldNameProblem(*changes.fieldName));
    if (changes.importColumnName)
        refuseDefinitionProblem(importColumnNameProblem(*changes.importColumnName));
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
    const MemberTextColumn column = memberColumn(columnKey);
    if (!column)
        return 0;
    AppDatabase& db = database();
    const MembersTable& members = db.members;
    const CustomFieldValuesTable& values = db.customFieldValues;
    const db::Column<std::optional<QString>>& source = members.*column;
    const QString mode = dataMode.storedText();
    // Set-wise, a few statements for all members: looking up each member's value row on
    // its own cost a search through the field's values per member, which grew with the
    // square of the members.
    // The members to copy: the active ones of the mode whose text is not empty (blanks
    // count as text).
    const db::Expr copied = members.dataMode.equals(mode) && members.isActive.equals(true) && source.notEquals(QString());
    const QString membersTable = db::quoted(members.actualTableName());
    const QString copiedNumbers =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(members.memberId.qualifiedName(), membersTable, copied.sql());
    // The field's value rows of the mode.
    const db::Expr ofField = values.fieldDefinitionId.equals(fieldDefinitionId) && values.dataMode.equals(mode);
    const QString valuesTable = db::quoted(values.actualTableName());
    return db.transaction([&] {
        // One value row per member, mode and field, as setFieldValue keeps it: a member
        // that has more fails the whole fill before anything is written.
        const QList<db::SqlRow> doubled = db.customSelect(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1 IN (%4) GROUP BY %1 HAVING count(*) > 1 LIMIT 1")
                .arg(values.memberId.qualifiedName(), valuesTable, ofField.sql(), copiedNumbers),
            ofField.values() + copied.values());
        if (!doubled.isEmpty())
            throw std::runtime_error(QStringLiteral("Der Wert des Feldes ist für das Mitglied %1 mehrfach gespeichert.")
                                         .arg(db::sqlValueText(doubled.first().at(0)))
                                         .toStdString());
        // Stored values are overwritten, with the time of the change.
        db.customStatement(
            QStringLiteral("UPDATE %1 SET %2 = (SELECT %3 FROM %4 WHERE %5 = %6 AND %7 = ?), %8 = ? WHERE %9 AND %6 IN (%10)")
                .arg(valuesTable, values.value.sqlName(), source.qualifiedName(), membersTable,
                     members.memberId.qualifiedName(),
                     values.memberId.qualifiedName(), members.dataMode.qualifiedName(), values.updatedAt.sqlName(),
                     ofField.sql(), copiedNumbers),
            QList<db::SqlValue>{mode, db::Codec<QDateTime>::encode(m_clock.now())} + ofField.values() + copied.values());
        // The other members get a row; its times take their defaults.
        db.customStatement(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) SELECT %6, ?, ?, %7 FROM %8 WHERE %9 AND "
                                          "%6 NOT IN (SELECT %10 FROM %1 WHERE %11)")
                               .arg(valuesTable, values.memberId.sqlName(), values.dataMode.sqlName(),
                                    values.fieldDefinitionId.sqlName(), values.value.sqlName(),
                                    members.memberId.qualifiedName(), source.qualifiedName(),
                                    membersTable, copied.sql(),
                                    values.memberId.qualifiedName(), ofField.sql()),
                           QList<db::SqlValue>{mode, fieldDefinitionId} + copied.values() + ofField.values());
        const QList<db::SqlRow> count = db.customSelect(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(membersTable, copied.sql()),
            copied.values());
        return int(db::Codec<qint64>::decode(count.first().at(0)));
    });
}

} // namespace tavrel
