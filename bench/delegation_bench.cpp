// The delegation exchange with one delegate who has 5,000 members (imported by the
// program's own CSV import, every column filled; a call record with notes for every
// third member): exporting the call list as JSON, workbook and PDF through the export
// screen with every field chosen, each until the file is written; then, on the
// officer's side, opening a result file of those 5,000 members (half of them marked)
// in the delegation import and transferring it into the phone list, until the screen
// reports it. Each step with the longest time the window's thread could not turn to
// its events (wall clock and the thread's own processor time). Each round works on a
// fresh copy of the database; rounds interleave the steps; medians and minimums.
//
// Usage: bench_delegation_bench [rounds] [members]   (default: 7 5000)

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/delegation/call_list_files.h"
#include "domain/providers/providers.h"
#include "member_data.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/delegation/delegation_widgets.h"
#include "support/fake_platform.h"
#include "window_probes.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <map>
#include <string>

using namespace tavrel;

namespace {

const char* const kSteps[] = {"export JSON", "export workbook", "export PDF", "open result file",
                              "transfer into phone list"};

// Every member assigned to one delegate; every third one called before, with notes.
void fillDelegation(AppDatabase& db, int members)
{
    DelegateChanges delegate = DelegateChanges::insert(QStringLiteral("Team Süd"));
    delegate.dataMode = QStringLiteral("og");
    const qint64 id = db.insert(db.delegates, delegate);
    const QDateTime now = QDateTime::currentDateTime();
    QList<PhoneListEntryChanges> entries;
    QList<PhoneCallRecordChanges> calls;
    for (int n = 0; n < members; ++n) {
        const QString memberId = QString::number(3000000 + n);
        PhoneListEntryChanges entry = PhoneListEntryChanges::insert(memberId);
        entry.dataMode = QStringLiteral("og");
        entry.delegateId = id;
        entries.append(entry);
        if (n % 3 == 0) {
            PhoneCallRecordChanges call = PhoneCallRecordChanges::insert(memberId, now.addSecs(-3600 * (n % 500)));
            call.dataMode = QStringLiteral("og");
            call.reached = n % 2 == 0;
            call.notes = QStringLiteral("Rückruf erbeten; abends\nab 18 Uhr erreichbar");
            calls.append(call);
        }
    }
    db.insertAll(db.phoneListEntries, entries);
    db.insertAll(db.phoneCallRecords, calls);
}

// The result file a delegate sends back: every member, half of them marked.
QByteArray resultFile(int members)
{
    CallList list;
    list.delegateName = QStringLiteral("Team Süd");
    list.dataMode = DataMode::localGroup;
    for (int n = 0; n < members; ++n) {
        CallListMember member;
        member.memberId = QString::number(3000000 + n);
        member.lastName = QStringLiteral("Name %1").arg(n);
        member.firstName = QStringLiteral("Vorname");
        member.mobile = QStringLiteral("0170 %1").arg(n);
        member.callNotes = {QStringLiteral("01.03.2025 18:00: Rückruf erbeten; abends")};
        member.reached = n % 4 == 0;
        member.notReached = n % 4 == 1;
        list.members << member;
    }
    return resultFileBytes(list, QDateTime::currentDateTime());
}

struct Figures {
    double ms = 0;
    double cpuMs = 0; // of the whole process, all threads: the work without the waits of a busy machine
    double blockMs = 0;
    double blockCpuMs = 0;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Figures timed(bench::BlockProbe& probe, const std::function<void()>& action, const std::function<bool()>& done,
              const char* step)
{
    probe.reset();
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuMs();
    action();
    if (!bench::runUntil(done))
        bench::fail(step);
    return {timer.nsecsElapsed() / 1e6, processCpuMs() - cpu, probe.longest(), probe.longestCpu()};
}

} // namespace

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    const int rounds = bench.argument(1, 7);
    const int members = bench.argument(2, 5000);
    testing::FakePlatform& fakes = bench.fakes();
    const QString original = bench.importMembers(members);
    {
        AppDatabase db(original);
        fillDelegation(db, members);
    }
    const QString result = QDir(bench.folderPath()).filePath(QStringLiteral("ergebnis_Team_S_d_20250305.json"));
    {
        QFile file(result);
        if (!file.open(QIODevice::WriteOnly) || file.write(resultFile(members)) < 0)
            bench::fail("the result file could not be written");
    }

    std::map<std::string, bench::Series> ms, cpu, block, blockCpu;
    const auto note = [&](const char* step, const Figures& f) {
        ms[step].add(f.ms);
        cpu[step].add(f.cpuMs);
        block[step].add(f.blockMs);
        blockCpu[step].add(f.blockCpuMs);
    };
    qint64 sizes[3] = {0, 0, 0};
    for (int round = 0; round < rounds; ++round) {
        const QString copy = QDir(bench.folderPath()).filePath(QStringLiteral("round.sqlite"));
        QFile::remove(copy);
        if (!QFile::copy(original, copy))
            bench::fail("the database could not be copied");
        bench::ShownWindow window(copy);
        state::ProviderContainer& container = window.container;
        Navigator& navigator = window.navigator;
        navigator.push(new Page);
        bench::runUntil([] { return true; });
        bench::BlockProbe probe;

        auto* exporter = new DelegationExportScreen(container);
        navigator.push(exporter);
        if (!bench::runUntil([&] { return exporter->delegateBoxes().size() == 1; }))
            bench::fail("the export screen did not show the delegate");
        bench::settleProviders(container);
        exporter->delegateBoxes()[0]->click();
        for (const DelegationFieldInfo& info : delegationExportFields())
            exporter->setFieldChosen(info.field, true);
        exporter->setFormatChosen(DelegationFormat::json, false);
        const DelegationFormat formats[] = {DelegationFormat::json, DelegationFormat::excel, DelegationFormat::pdf};
        const char* const extensions[] = {"json", "xlsx", "pdf"};
        for (int i = 0; i < 3; ++i) {
            exporter->setFormatChosen(formats[i], true);
            const QString target = QDir(bench.folderPath()).filePath(QStringLiteral("liste.") + QLatin1String(extensions[i]));
            QFile::remove(target);
            fakes.fileDialogs.answerWith(target);
            const Figures f = timed(
                probe, [&] { exporter->runExport(); },
                [&] { return !exporter->isRunning() && QFile::exists(target); }, kSteps[i]);
            note(kSteps[i], f);
            sizes[i] = QFileInfo(target).size();
            exporter->setFormatChosen(formats[i], false);
        }
        navigator.pop();
        bench::settleProviders(container);

        auto* importer = new DelegationImportScreen(container);
        navigator.push(importer);
        bench::runUntil([&] { return !importer->isBusy(); });
        Figures f = timed(
            probe, [&] { importer->openFile(result); },
            [&] { return !importer->isBusy() && importer->isLoaded(); }, kSteps[3]);
        note(kSteps[3], f);
        // Confirmed, and the first conflict replaces for all.
        fakes.messageBoxes.confirmAnswers.push_back(true);
        fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                box->setChecked(true);
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Import übernehmen"))
                    button->click();
            return int(QDialog::Accepted);
        });
        bool transferred = false;
        const auto written = [&] {
            const QList<PhoneCallRecordData> records = window.database->select(window.database->phoneCallRecords).get();
            transferred = !importer->isBusy() && records.size() >= members / 2;
            return transferred;
        };
        f = timed(
            probe, [&] { importer->transferToMainList(); },
            [&] { return !importer->isBusy() && fakes.messageBoxes.dialogHandlers.empty(); }, kSteps[4]);
        if (!written())
            bench::fail("the transfer wrote nothing");
        note(kSteps[4], f);
        navigator.pop();
        bench::settleProviders(container);
    }

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = load[1] = load[2] = -1;
    std::printf("delegation, %d members of one delegate, %d rounds (median / minimum, ms)\n", members, rounds);
    std::printf("files: JSON %lld bytes, workbook %lld bytes, PDF %lld bytes\n", sizes[0], sizes[1], sizes[2]);
    std::printf("load average now: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::printf("  %-26s %17s  %17s  %27s  %27s\n", "step", "until done", "process cpu", "longest window block (wall)",
                "longest window block (cpu)");
    for (const char* step : kSteps)
        std::printf("  %-26s %8.1f / %6.1f  %8.1f / %6.1f  %18.1f / %6.1f  %18.1f / %6.1f\n", step, ms[step].median(),
                    ms[step].minimum(), cpu[step].median(), cpu[step].minimum(), block[step].median(),
                    block[step].minimum(), blockCpu[step].median(), blockCpu[step].minimum());
    return 0;
}
