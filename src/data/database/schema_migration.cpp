/*
 * Brings a SQLite file to the current schema version inside one call to the connection's
 * transaction. A new file (version 0) gets every table, the indexes in five batched statements and
 * a first settings row; an older file runs each numbered step above its version in ascending
 * order. A step first applies its plan, then its special work: new tables, then added columns,
 * then indexes. Index texts come from one list of definitions looked up by name. Column additions
 * are skipped when the column is present. The members table can be rebuilt by copying its rows
 * into members_new and renaming.
 */
#include "data/database/schema_migration.h"

#include "data/database/app_database.h"
#include "data/database/statements.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tavrel::db {

namespace {

// One index: `columns` is a comma-separated list pasted as is into the parentheses, and `unique`
// adds UNIQUE to the statement.
struct IndexDefinition {
    const char* name;
    const char* table;
    const char* columns;
    bool unique;
};

// Every index any schema version has had.
constexpr IndexDefinition kIndexes[] = {
    {"idx_members_member_id", "members", "member_id", false},
    {"idx_members_last_name", "members", "last_name", false},
    {"idx_members_birth_date", "members", "birth_date", false},
    {"idx_members_entry_date", "members", "entry_date", false},
    {"idx_members_mte_since", "members", "mte_since", false},
    {"idx_members_is_active", "members", "is_active", false},
    {"idx_members_data_mode", "members", "data_mode", false},
    {"idx_members_member_id_data_mode", "members", "member_id, data_mode", true},
    {"idx_movements_movement_type", "movements", "movement_type", false},
    {"idx_movements_entry_date", "movements", "entry_date", false},
    {"idx_movements_exit_date", "movements", "exit_date", false},
    {"idx_movements_member_id", "movements", "member_id", false},
    {"idx_movements_data_mode", "movements", "data_mode", false},
    {"idx_board_members_member_id", "board_members", "member_id", false},
    {"idx_board_members_is_active", "board_members", "is_active", false},
    {"idx_board_members_data_mode", "board_members", "data_mode", false},
    {"idx_auditors_member_id", "auditors", "member_id", false},
    {"idx_audit_records_auditor_id", "audit_records", "auditor_id", false},
    {"idx_strike_leaders_member_id", "strike_leaders", "member_id", false},
    {"idx_position_history_member_id", "position_history", "member_id", false},
    {"idx_position_history_type", "position_history", "type", false},
    {"idx_phone_list_entries_member_id", "phone_list_entries", "member_id", true},
    {"idx_phone_list_entries_member_id_data_mode", "phone_list_entries", "member_id, data_mode", true},
    {"idx_phone_call_records_member_id", "phone_call_records", "member_id", false},
    {"idx_custom_field_values_member_id", "custom_field_values", "member_id", false},
    {"idx_custom_field_values_field_def", "custom_field_values", "field_definition_id", false},
};

// Finds the definition by a linear scan on the name and builds its text. For example,
// idx_members_member_id_data_mode with keep gives "CREATE UNIQUE INDEX IF NOT EXISTS
// idx_members_member_id_data_mode ON members (member_id, data_mode)". With fail the IF NOT EXISTS
// is left out, so executing it fails if the index already exists. A name missing from kIndexes
// throws logic_error.
QString indexStatement(const char* name, IfIndexExists ifExists)
{
    for (const IndexDefinition& index : kIndexes) {
        if (qstrcmp(index.name, name) == 0) {
            return QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString())
                + QStringLiteral("INDEX ") + (ifExists == IfIndexExists::keep ? QStringLiteral("IF NOT EXISTS ") : QString())
                + QLatin1String(index.name) + QStringLiteral(" ON ") + QLatin1String(index.table)
                + QStringLiteral(" (") + QLatin1String(index.columns) + QLatin1Char(')');
        }
    }
    throw std::logic_error(std::string("unknown index ") + name);
}

// The creation step makes its indexes in these five statement texts.
const QList<QList<const char*>> kCreationIndexGroups = {
    {"idx_members_member_id", "idx_members_last_name", "idx_members_birth_date", "idx_members_entry_date",
     "idx_members_mte_since", "idx_members_is_active"},
    {"idx_movements_movement_type", "idx_movements_entry_date", "idx_movements_exit_date",
     "idx_movements_member_id"},
    {"idx_board_members_member_id", "idx_board_members_is_active", "idx_board_members_data_mode"},
    {"idx_members_data_mode", "idx_movements_data_mode", "idx_members_member_id_data_mode"},
    {"idx_phone_list_entries_member_id_data_mode", "idx_phone_call_records_member_id"},
};

// The indexes that every rebuild of the members table makes, in this order.
const QList<const char*> kMembersIndexes = {
    "idx_members_member_id", "idx_members_last_name", "idx_members_birth_date", "idx_members_entry_date",
    "idx_members_mte_since", "idx_members_is_active", "idx_members_data_mode", "idx_members_member_id_data_mode",
};

// Columns of members that steps after the rebuild (18) add; the rebuilt table has the
// others, in the table's column order.
const QStringList kMembersColumnsAfterRebuild = {
    QStringLiteral("sbv"), QStringLiteral("contribution_group_since"), QStringLiteral("address_changed_at"),
    QStringLiteral("email_changed_at")};

// What the upgrade steps make, in this order within a step: tables in the upgrade's
// own form (leaving out the columns that later steps add), added columns and indexes.
// Steps 17 to 19, 24 and 36 do more (SchemaMigrator::runStep).
struct NewTable {
    const char* table;
    // Columns that upgradeCreateStatement leaves out of the new table because a later step adds
    // them.
    QStringList laterColumns;
    // Extra table constraint text appended by upgradeCreateStatement; empty for none.
    QString constraint;
};
struct AddedColumns {
    const char* table;
    // Column names as the table descriptor knows them; each one's definition comes from the
    // descriptor in its Upgrade style.
    QStringList columns;
};
struct StepPlan {
    int step;
    QList<NewTable> tables;
    QList<AddedColumns> columns;
    // Created with IfIndexExists::keep, so an index that is already there is no error.
    QList<const char*> indexes;
};

// Built once on the first call. Steps 17 to 19 have no entry, so runStep does only its switch work
// for them.
const QList<StepPlan>& stepPlans()
{
    static const QList<StepPlan> plans = {
        {2, {}, {{"members", {"contribution_group"}}}, {}},
        {3,
         {{"auditors", {"sort_order"}, {}},
          {"audit_records", {}, "FOREIGN KEY (auditor_id) REFERENCES auditors (id)"}},
         {},
         {"idx_auditors_member_id", "idx_audit_records_auditor_id"}},
        {4, {}, {{"settings", {"config_file_path", "auto_sync_config"}}}, {}},
        {5, {{"strike_leaders", {"sort_order"}, {}}}, {}, {"idx_strike_leaders_member_id"}},
        {6, {}, {{"settings", {"jubilee_custom_year", "jubilee_show_all_from_year"}}}, {}},
        {7, {}, {{"settings", {"import_mode", "xlsx_og_name", "xlsx_data_date"}}}, {}},
        {8, {}, {{"settings", {"csv_stammdaten_mapping", "csv_bewegungen_mapping", "xlsx_mapping"}}}, {}},
        {9, {}, {{"settings", {"csv_filename_pattern"}}}, {}},
        {10, {}, {{"settings", {"csv_auto_detect_filename"}}}, {}},
        {11, {}, {{"settings", {"default_messenger"}}}, {}},
        {12, {}, {{"members", {"recruiter_first_name"}}}, {}},
        {13, {{"position_history", {}, {}}}, {}, {"idx_position_history_member_id", "idx_position_history_type"}},
        {14, {}, {{"settings", {"familienrechtsschutz_template"}}}, {}},
        {15, {}, {{"settings", {"birthday_notifications_enabled", "birthday_notification_time"}}}, {}},
        {16,
         {},
         {{"members", {"exit_date", "og_name", "salutation", "data_mode"}},
          {"board_members", {"data_mode"}},
          {"movements", {"data_mode"}},
          {"import_records", {"data_mode"}},
          {"settings", {"active_view", "lf_wahlbetrieb"}}},
         {"idx_members_data_mode", "idx_board_members_data_mode", "idx_movements_data_mode"}},
        {20, {}, {{"settings", {"enabled_modes"}}}, {}},
        {21, {}, {{"settings", {"default_email_app"}}}, {}},
        {22,
         {{"phone_list_entries", {"data_mode", "delegate_id"}, {}},
          {"phone_call_records", {"data_mode", "reached"}, {}}},
         {},
         {"idx_phone_list_entries_member_id", "idx_phone_call_records_member_id"}},
        {23, {}, {{"phone_call_records", {"reached"}}}, {}},
        {24,
         {},
         {{"board_members", {"sort_order"}}, {"auditors", {"sort_order"}}, {"strike_leaders", {"sort_order"}}},
         {}},
        {25, {}, {{"settings", {"og_person_name"}}}, {}},
        {26,
         {{"delegates", {"data_mode"}, {}}, {"custom_field_definitions", {}, {}}, {"custom_field_values", {}, {}}},
         {{"phone_list_entries", {"delegate_id"}},
          {"members", {"contribution_group_since", "address_changed_at", "email_changed_at"}},
          {"settings",
           {"birthday_notifications_enabled_wb", "birthday_notification_time_wb", "whatsapp_birthday_template_wb",
            "member_card_fields_og", "member_card_fields_lf"}}},
         {"idx_custom_field_values_member_id", "idx_custom_field_values_field_def"}},
        {27, {}, {{"settings", {"last_stammdaten_headers", "last_bewegungen_headers", "last_xlsx_headers"}}}, {}},
        {28, {}, {{"settings", {"last_lf_headers", "xlsx_lf_mapping"}}}, {}},
        {29, {}, {{"settings", {"delegation_import_state"}}}, {}},
        {30, {}, {{"settings", {"jubilee_message_template"}}}, {}},
        {31, {}, {{"settings", {"jugend_email_template"}}}, {}},
        {32, {}, {{"members", {"sbv"}}}, {}},
        {33, {}, {{"settings", {"birthday_filter"}}}, {}},
        {34,
         {},
         {{"settings", {"senioren_email_template", "beamte_email_template", "frauenvertretung_email_template"}}},
         {}},
        {35, {}, {{"settings", {"jubilee_group_filter", "dashboard_layout"}}}, {}},
        {36,
         {},
         {{"phone_list_entries", {"data_mode"}}, {"phone_call_records", {"data_mode"}}, {"delegates", {"data_mode"}}},
         {"idx_phone_list_entries_member_id_data_mode"}},
    };
    return plans;
}

// Member number of the two probe rows that step 19 inserts and then deletes.
const QString kProbeMemberId = QStringLiteral("__test_migration_v19__");

// The numbered steps begin at 2; version 1 is reached only by creation.
constexpr int kFirstStep = 2;

} // namespace

SchemaMigrator::SchemaMigrator(Connection& connection, const AppDatabaseTables& tables)
    : m_connection(connection), m_tables(tables)
{
}

// An insert change set with only the outdated-data threshold set, to 365 days; every other field
// is left as the insert form leaves it.
SettingsChanges SchemaMigrator::firstSettingsRow()
{
    SettingsChanges row = SettingsChanges::insert();
    row.outdatedDataThresholdDays = qint64(365);
    return row;
}

// setUserVersion is the last call in the transaction body, so an exception from creation or any
// step skips writing the new version. A fresh file is stamped with schemaVersion directly, without
// running the steps.
void SchemaMigrator::migrate(int fromVersion)
{
    m_connection.transaction([&] {
        if (fromVersion == 0)
            createSchema();
        else
            upgrade(fromVersion);
        m_connection.setUserVersion(AppDatabase::schemaVersion);
    });
}

void SchemaMigrator::execute(const QString& sql, const QList<SqlValue>& values)
{
    m_connection.execute(sql, values);
}

// True when sqlite_master has at least one table row of that name; the name is bound, not pasted
// into the SQL.
bool SchemaMigrator::tableExists(const QString& name)
{
    return !m_connection
                .select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {name})
                .isEmpty();
}

// Tables come first, in the order allSchemaEntities gives, so that the index statements find their
// tables. The settings row is inserted last.
void SchemaMigrator::createSchema()
{
    for (const TableBase* table : m_tables.allSchemaEntities())
        execute(table->createTableStatement());
    for (const QList<const char*>& group : kCreationIndexGroups) {
        QStringList statements;
        for (const char* name : group)
            statements << indexStatement(name, IfIndexExists::fail);
        // One execute call per group, with the group's CREATE INDEX statements joined by "; ".
        execute(statements.join(QStringLiteral("; ")));
    }
    insertRow(m_connection, m_tables.settings, firstSettingsRow());
}

void SchemaMigrator::safeAddColumn(const QString& statement)
{
    static const QRegularExpression pattern(QStringLiteral("ALTER TABLE (\\w+) ADD COLUMN (\\w+)"));
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch())
        throw std::invalid_argument(("Kein ADD-COLUMN-Statement: " + statement).toStdString());
    const QString table = match.captured(1);
    const QString column = match.captured(2);
    const QList<SqlRow> columns = m_connection.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (const SqlRow& row : columns) {
        if (row.read<QString>(u"name") == column)
            return;
    }
    execute(statement);
}

// One ALTER TABLE per column, each passed through safeAddColumn. Rerunning a step therefore skips
// columns that are already present.
void SchemaMigrator::addColumns(const TableBase& table, const QStringList& columns)
{
    for (const QString& name : columns) {
        safeAddColumn(QStringLiteral("ALTER TABLE ") + QLatin1String(table.actualTableName())
                      + QStringLiteral(" ADD COLUMN ") + table.column(name).definition(DdlStyle::Upgrade));
    }
}

void SchemaMigrator::createIndex(const char* name, IfIndexExists ifExists)
{
    execute(indexStatement(name, ifExists));
}

// Copies members into a new table without the old table constraints (a member number
// unique on its own), so that one number can exist once per data mode.
void SchemaMigrator::rebuildMembers()
{
    // A file left by an interrupted rebuild of an older program version may hold the
    // rows in members_new alone; those rows become members again instead of being
    // dropped.
    if (!tableExists(QStringLiteral("members")) && tableExists(QStringLiteral("members_new")))
        execute(QStringLiteral("ALTER TABLE members_new RENAME TO members"));

    // The members descriptor gives the full current column list.
    const TableBase& members = m_tables.members;
    QStringList copied = members.columnNames();
    // The four later columns are left out on both sides of the copy. members_new is created
    // without them, and the old table may not have them yet.
    for (const QString& later : kMembersColumnsAfterRebuild)
        copied.removeAll(later);
    const QString columnList = copied.join(QStringLiteral(", "));

    // Clears a members_new left behind, which would otherwise make the following CREATE fail.
    execute(QStringLiteral("DROP TABLE IF EXISTS members_new"));
    execute(members.upgradeCreateStatement(kMembersColumnsAfterRebuild, QString(), QStringLiteral("members_new")));
    // The same list is used for the target and the select (%1 twice), so values land by column
    // name rather than by table position.
    execute(QStringLiteral("INSERT INTO members_new (%1) SELECT %1 FROM members").arg(columnList));
    execute(QStringLiteral("DROP TABLE members"));
    // SQLite drops a table's indexes with the table, so callers must recreate the members indexes
    // after this.
    execute(QStringLiteral("ALTER TABLE members_new RENAME TO members"));
}

// Numbers the current rows (end_date NULL) from 1 by ascending id. Current ids 4, 7 and 9 get
// sort_order 1, 2 and 3. Rows with an end date keep whatever sort_order they had.
void SchemaMigrator::rankCurrentRows(const TableBase& table)
{
    execute(QStringLiteral("UPDATE %1 SET sort_order = (SELECT COUNT(*) FROM %1 AS ranked "
                           "WHERE ranked.end_date IS NULL AND ranked.id <= %1.id) WHERE end_date IS NULL")
                .arg(QLatin1String(table.actualTableName())));
}

// Runs every step from 2 through schemaVersion that is greater than fromVersion. From version 16
// it runs 17 upward, and it runs nothing when fromVersion is already schemaVersion. afterStep,
// when set, is called after each step that ran.
void SchemaMigrator::upgrade(int fromVersion)
{
    for (int step = kFirstStep; step <= AppDatabase::schemaVersion; ++step) {
        if (fromVersion < step) {
            runStep(step);
            if (afterStep)
                afterStep(step);
        }
    }
}

// Looks a descriptor up by its actual table name; a name not among the schema entities throws
// logic_error.
const TableBase& SchemaMigrator::table(const char* name) const
{
    for (const TableBase* table : m_tables.allSchemaEntities()) {
        if (qstrcmp(table->actualTableName(), name) == 0)
            return *table;
    }
    throw std::logic_error(std::string("unknown table ") + name);
}

// A step's plan is applied before its switch case. Step 24 thus adds the sort_order columns before
// ranking fills them.
void SchemaMigrator::runStep(int step)
{
    for (const StepPlan& plan : stepPlans()) {
        if (plan.step != step)
            continue;
        for (const NewTable& created : plan.tables)
            execute(table(created.table).upgradeCreateStatement(created.laterColumns, created.constraint));
        for (const AddedColumns& added : plan.columns)
            addColumns(table(added.table), added.columns);
        for (const char* index : plan.indexes)
            createIndex(index, IfIndexExists::keep);
    }

    switch (step) {
    case 17:
        // Fails while members holds one number twice in one mode; the upgrade goes on
        // without the unique index.
        m_connection.attempt([&] { createIndex("idx_members_member_id_data_mode", IfIndexExists::keep); });
        break;
    case 18:
        // A failed rebuild leaves members as it was; the probe of step 19 follows.
        if (m_connection.attempt([&] { rebuildMembers(); })) {
            // Recreates the indexes the rebuild dropped, in list order. It stops at the first one
            // that fails, leaving the rest to step 19's recreation when the probe fails.
            for (const char* index : kMembersIndexes) {
                if (!m_connection.attempt([&] { createIndex(index, IfIndexExists::keep); }))
                    break;
            }
        }
        break;
    case 19: {
        // Does members accept one member number in both modes? If not, rebuild it.
        const bool accepted = m_connection.attempt([&] {
            const QString insert = QStringLiteral(
                "INSERT INTO members (member_id, last_name, first_name, data_mode, is_active, imported_at) "
                "VALUES (?, 'Test', 'Test', ?, 0, 0)");
            // Both inserts succeed only when no constraint keeps a member number unique on its
            // own. The values left out rely on the columns' own defaults.
            execute(insert, {kProbeMemberId, QStringLiteral("og")});
            execute(insert, {kProbeMemberId, QStringLiteral("lf")});
            execute(QStringLiteral("DELETE FROM members WHERE member_id = ?"), {kProbeMemberId});
        });
        if (!accepted) {
            // Removes any probe row that remained after the failed probe, before the rebuild
            // copies the rows.
            m_connection.attempt(
                [&] { execute(QStringLiteral("DELETE FROM members WHERE member_id = ?"), {kProbeMemberId}); });
            // Called outside attempt, so a failure here ends the migration with an exception and
            // the version is not written.
            rebuildMembers();
            // fail mode: an index that already exists aborts the migration rather than being
            // skipped.
            for (const char* index : kMembersIndexes)
                createIndex(index, IfIndexExists::fail);
        }
        break;
    }
    case 24:
        // The same numbering for each of the three tables that received sort_order in this step's
        // plan.
        rankCurrentRows(m_tables.boardMembers);
        rankCurrentRows(m_tables.auditors);
        rankCurrentRows(m_tables.strikeLeaders);
        break;
    case 36:
        // Entries are unique per member number and data mode now.
        execute(QStringLiteral("DROP INDEX IF EXISTS idx_phone_list_entries_member_id"));
        break;
    default:
        break;
    }
}

} // namespace tavrel::db
