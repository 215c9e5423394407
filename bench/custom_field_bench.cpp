// A new custom field filled "Aus Spalte befüllen" over a large local group: members
// imported by the program's own CSV import (every column filled), 20,000 of them
// copied into the election unit, and one custom field already filled for everyone (so
// the values table is not empty). Measured:
//   - the service call that creates the field and copies the column, for a field of
//     the local group ("Betrieb") and one of both modes ("Betriebsstandort");
//   - the same through the dialog on a shown window: from "Hinzufügen" until the
//     dialog has closed, with the longest time the window's thread could not turn to
//     its events (the fill runs on the job runner).
// Each created field is deleted again outside the measurement, so every round starts
// from the same database. Rounds interleave the cases; medians and minimums.
//
// Usage: bench_custom_field_bench [rounds] [members]   (default: 7 100000)

#include "bench_support.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "domain/members/custom_field_service.h"
#include "domain/providers/providers.h"
#include "presentation/settings/member_card_config_screen.h"
#include "window_probes.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace tavrel;

namespace {

constexpr int kElectionUnitMembers = 20000;

const char* const kCases[] = {"service, og field from \"company1\"", "service, both modes from \"location1\"",
                              "dialog, og field from \"company1\""};

// The first `count` local-group members once more in the election unit, and one field
// filled for every member of both modes.
void prepare(AppDatabase& db, int count)
{
    db.customStatement(QStringLiteral("CREATE TEMP TABLE copied AS SELECT * FROM members WHERE data_mode = 'og' "
                                      "ORDER BY id LIMIT %1")
                           .arg(count));
    db.customStatement(QStringLiteral("UPDATE copied SET id = NULL, data_mode = 'lf'"));
    db.customStatement(QStringLiteral("INSERT INTO members SELECT * FROM copied"));
    db.customStatement(QStringLiteral("DROP TABLE copied"));
    CustomFieldDefinitionChanges field = CustomFieldDefinitionChanges::insert(QStringLiteral("Tätigkeit"));
    const qint64 id = db.insert(db.customFieldDefinitions, field);
    db.customStatement(QStringLiteral("INSERT INTO custom_field_values (member_id, data_mode, field_definition_id, value) "
                                      "SELECT member_id, data_mode, ?, activity FROM members WHERE activity <> ''"),
                       {id});
}

qint64 fieldNamed(CustomFieldService& service, const QString& name)
{
    for (const CustomFieldDefinitionData& definition : service.getFieldDefinitions())
        if (definition.fieldName == name)
            return definition.id;
    bench::fail("the new field is missing");
}

} // namespace

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    const int rounds = bench.argument(1, 7);
    const int members = bench.argument(2, 100000);
    const QString path = bench.importMembers(members);
    {
        AppDatabase db(path);
        prepare(db, std::min(members, kElectionUnitMembers));
    }

    std::map<std::string, bench::Series> ms, block, blockCpu;
    int written[2] = {0, 0};
    bench::ShownWindow window(path);
    const std::shared_ptr<CustomFieldService> service = window.container.read(customFieldServiceProvider);
    bench::BlockProbe probe;
    for (int round = 0; round < rounds; ++round) {
        // The two service cases, in turns.
        const struct {
            const char* name;
            const char* mode;
            const char* column;
        } serviceCases[] = {{kCases[0], "og", "company1"}, {kCases[1], "both", "location1"}};
        for (int i = 0; i < 2; ++i) {
            const auto& c = serviceCases[(i + round) % 2];
            QElapsedTimer timer;
            timer.start();
            const CustomFieldService::CreatedField created = service->createFilledFieldDefinition(
                QStringLiteral("Neu"), QStringLiteral("text"), std::nullopt, QString::fromLatin1(c.mode),
                QString::fromLatin1(c.column));
            ms[c.name].add(timer.nsecsElapsed() / 1e6);
            written[c.name == kCases[0] ? 0 : 1] = created.valuesWritten;
            service->deleteFieldDefinition(created.definition.id);
        }

        // The dialog on the shown window: name, fill column, "Hinzufügen".
        auto* dialog = new CustomFieldDialog(window.container, std::nullopt, &window.navigator, &window.navigator);
        dialog->chooseMode(QStringLiteral("og"));
        dialog->nameField()->setText(QStringLiteral("Neu im Dialog"));
        dialog->fillColumnChoice()->setCurrentIndex(dialog->fillColumnChoice()->findData(QStringLiteral("company1")));
        dialog->show();
        bench::runUntil([] { return true; });
        bool closed = false;
        QObject::connect(dialog, &QDialog::finished, [&closed] { closed = true; });
        probe.reset();
        QElapsedTimer timer;
        timer.start();
        dialog->saveButton()->click();
        if (!bench::runUntil([&] { return closed; }))
            bench::fail("the dialog did not close");
        ms[kCases[2]].add(timer.nsecsElapsed() / 1e6);
        block[kCases[2]].add(probe.longest());
        blockCpu[kCases[2]].add(probe.longestCpu());
        delete dialog;
        service->deleteFieldDefinition(fieldNamed(*service, QStringLiteral("Neu im Dialog")));
        bench::settleProviders(window.container);
    }

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = load[1] = load[2] = -1;
    std::printf("custom field filled from a member column, %d local-group members, %d in the election unit, "
                "%d rounds (median / minimum, ms)\n",
                members, std::min(members, kElectionUnitMembers), rounds);
    std::printf("load average now: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::printf("values written: %d (og, \"company1\"), %d (both, \"location1\")\n", written[0], written[1]);
    std::printf("  %-40s %17s  %27s  %27s\n", "case", "whole", "longest window block (wall)",
                "longest window block (cpu)");
    for (const char* c : kCases) {
        std::printf("  %-40s %8.1f / %6.1f", c, ms[c].median(), ms[c].minimum());
        if (block.count(c))
            std::printf("  %18.1f / %6.1f  %18.1f / %6.1f", block[c].median(), block[c].minimum(),
                        blockCpu[c].median(), blockCpu[c].minimum());
        std::printf("\n");
    }
    return 0;
}
