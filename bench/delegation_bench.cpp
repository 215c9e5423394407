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
// Then call lists of 16 MB made to hurt (empty objects, members without notes, millions
// of empty notes, keys, one huge text) and the largest list of real members that
// opens: each read as the import screen reads a chosen file, the rounds interleaved,
// medians and minimums; and each read once in a process of its own (this program
// started with --read), and the largest ones also opened in the import screen until the
// list is kept (--screen), with the peak memory of that process against ten times the
// file's size.
//
// Usage: bench_delegation_bench [rounds] [members]   (default: 7 5000)
//        bench_delegation_bench files [rounds]        (the 16 MB call lists alone, default 5)
//        bench_delegation_bench --read PATH | --screen PATH   (one reading, in its own process)

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/delegation/call_list_files.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/providers/providers.h"
#include "member_data.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/call_list_state_saver.h"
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
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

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

// --- Call lists of 16 MB ------------------------------------------------------------------

constexpr qint64 kCraftedBytes = kMaxDelegationFileBytes;

// A call list of `kCraftedBytes` at most: the head, members from `member(n)` as long as
// they fit (and `most` allows), the tail.
QByteArray craftedList(const std::function<QByteArray(int)>& member, int most = INT_MAX)
{
    const QByteArray head = R"({"version":1,"exportDate":"2025-03-05T14:30:00.000","exportedBy":"OG Kassel",)"
                            R"("delegate":{"name":"Team Süd","color":null},"fields":["name"],"members":[)";
    const QByteArray tail = "]}";
    QByteArray text;
    text.reserve(kCraftedBytes);
    text += head;
    for (int n = 0; n < most; ++n) {
        const QByteArray next = member(n);
        if (text.size() + 1 + next.size() + tail.size() > kCraftedBytes)
            break;
        if (n > 0)
            text += ',';
        text += next;
    }
    return text + tail;
}

QByteArray repeatedInOneMember(const QByteArray& head, const QByteArray& part, const QByteArray& tail)
{
    QByteArray member = head;
    const qint64 room = kCraftedBytes - 200 - head.size() - tail.size();
    member.reserve(room + tail.size() + head.size());
    for (qint64 i = 0; member.size() + part.size() + 1 < room; ++i) {
        if (i > 0)
            member += ',';
        member += part;
    }
    return member + tail;
}

QByteArray realMember(int n)
{
    return QStringLiteral(R"({"memberId":"%1","lastName":"Müller-Lüdenscheidt %2","firstName":"Hans-Jürgen",)"
                          R"("mobile":"0170 %3","landline":"0561 %3","street":"Hauptstraße %4","postalCode":"34117",)"
                          R"("city":"Kassel","email":"name%2@example.de","ogName":"OG Kassel","company":"DB Regio",)"
                          R"("location":"Werk Nord","callNotes":["01.03.2025 18:00: Rückruf erbeten; abends"]})")
        .arg(3000000 + n)
        .arg(n)
        .arg(1000000 + n)
        .arg(n % 200 + 1)
        .toUtf8();
}

struct CraftedList {
    const char* name;
    std::function<QByteArray()> make;
};

const std::vector<CraftedList>& craftedLists()
{
    static const std::vector<CraftedList> lists{
        {"empty objects", [] { return craftedList([](int) { return QByteArray("{}"); }); }},
        {"members, nothing but a number", [] {
             return craftedList([](int n) { return R"({"memberId":")" + QByteArray::number(n) + "\"}"; });
         }},
        {"one member, empty notes", [] {
             return craftedList([](int) { return repeatedInOneMember(R"({"memberId":"1","callNotes":[)", "\"\"", "]}"); },
                                1);
         }},
        {"members of 1,000 empty notes", [] {
             QByteArray notes = R"({"memberId":"1","callNotes":[)";
             for (int i = 0; i < kMaxCallNotesPerMember; ++i)
                 notes += i > 0 ? ",\"\"" : "\"\"";
             notes += "]}";
             return craftedList([notes](int) { return notes; });
         }},
        {"one member, keys", [] {
             int key = 0;
             QByteArray member = R"({"memberId":"1")";
             while (member.size() < kCraftedBytes - 300)
                 member += ",\"k" + QByteArray::number(key++) + "\":0";
             return craftedList([member](int) { return member + "}"; }, 1);
         }},
        {"one text of 16 MB", [] {
             return craftedList(
                 [](int) { return R"({"memberId":"1","lastName":")" + QByteArray(kCraftedBytes - 400, 'x') + "\"}"; }, 1);
         }},
        {"largest list that opens", [] { return craftedList(realMember, 45000); }},
    };
    return lists;
}

// The peak of this process's memory so far (VmHWM), in kilobytes.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The file read as the import screen reads a chosen one: how it ended.
std::string readAsTheScreenDoes(const QString& path)
{
    try {
        const CallList list = DelegationImportService::openCallListFile(path);
        return "read, " + std::to_string(list.members.size()) + " members";
    } catch (const CallListRefused& refused) {
        return "refused: " + refused.message().toStdString();
    } catch (const std::exception& e) {
        return "failed: " + failureText(e).toStdString();
    }
}

// One reading in this process (--read), or one opening in the import screen until the
// list is kept (--screen): prints the peak memory before and after, and the time.
int readOnce(int argc, char** argv, bool screen)
{
    if (argc < 3)
        bench::fail("no file given");
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!screen) {
        const long before = peakKb();
        QElapsedTimer timer;
        timer.start();
        const std::string outcome = readAsTheScreenDoes(path);
        std::printf("ms: %.1f\nbefore kB: %ld\npeak kB: %ld\noutcome: %s\n", timer.nsecsElapsed() / 1e6, before,
                    peakKb(), outcome.c_str());
        return 0;
    }
    int arguments = 1;
    bench::WindowBench bench(arguments, argv);
    bench::ShownWindow window(QDir(bench.folderPath()).filePath(QStringLiteral("screen.sqlite")));
    auto* importer = new DelegationImportScreen(window.container);
    window.navigator.push(importer);
    bench::runUntil([&] { return !importer->isBusy(); });
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    importer->openFile(path);
    if (!bench::runUntil([&] { return !importer->isBusy() && CallListStateSaver::isIdle(); }))
        bench::fail("the screen did not open the file");
    std::printf("ms: %.1f\nbefore kB: %ld\npeak kB: %ld\noutcome: %s\n", timer.nsecsElapsed() / 1e6, before, peakKb(),
                importer->isLoaded() ? ("shown and kept, " + std::to_string(importer->callList().members.size())
                                        + " members")
                                           .c_str()
                                     : "not shown");
    return 0;
}

std::string printedText(const std::string& output, const char* label)
{
    const auto at = output.rfind(label);
    if (at == std::string::npos)
        return {};
    const auto start = at + std::strlen(label);
    return output.substr(start, output.find('\n', start) - start);
}

int craftedFiles(int rounds, const char* program)
{
    QTemporaryDir folder;
    std::vector<QString> paths;
    std::vector<qint64> sizes;
    for (const CraftedList& crafted : craftedLists()) {
        const QByteArray bytes = crafted.make();
        paths.push_back(folder.filePath(QStringLiteral("delegation_%1.json").arg(paths.size())));
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            bench::fail("a crafted file could not be written");
        sizes.push_back(bytes.size());
    }
    const std::size_t kinds = paths.size();
    std::vector<bench::Series> times(kinds);
    std::vector<std::string> outcomes(kinds);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < kinds; ++k) {
            QElapsedTimer timer;
            timer.start();
            outcomes[k] = readAsTheScreenDoes(paths[k]);
            times[k].add(timer.nsecsElapsed() / 1e6);
        }

    std::printf("call lists of at most 16 MB, read as the import screen reads a chosen file, %d rounds\n", rounds);
    std::printf("  %-32s %9s  %19s  %s\n", "file", "MB", "ms median / minimum", "outcome");
    for (std::size_t k = 0; k < kinds; ++k)
        std::printf("  %-32s %9.2f  %9.1f / %7.1f  %s\n", craftedLists()[k].name, sizes[k] / 1048576.0, times[k].median(),
                    times[k].minimum(), outcomes[k].c_str());
    std::printf("peak memory of one reading in a process of its own (VmHWM; before: the process before it read)\n");
    std::printf("  %-32s %-7s %10s %10s %12s %14s\n", "file", "way", "before MB", "peak MB", "peak-before",
                "10 x file MB");
    for (std::size_t k = 0; k < kinds; ++k)
        for (const char* way : {"--read", "--screen"}) {
            const bool screen = std::strcmp(way, "--screen") == 0;
            if (screen && k != 2 && k + 1 != kinds)
                continue;
            const bench::ProcessRun run = bench::runProcess({program, way, paths[k].toStdString()});
            if (!run.ok)
                bench::fail("a reading process failed");
            const double before = bench::printedValue(run.output, "before kB:") / 1024.0;
            const double peak = bench::printedValue(run.output, "peak kB:") / 1024.0;
            std::printf("  %-32s %-7s %10.1f %10.1f %12.1f %14.1f   %s\n", craftedLists()[k].name, way + 2, before, peak,
                        peak - before, 10.0 * sizes[k] / 1048576.0, printedText(run.output, "outcome: ").c_str());
        }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--read") == 0 || std::strcmp(argv[1], "--screen") == 0))
        return readOnce(argc, argv, std::strcmp(argv[1], "--screen") == 0);
    if (argc > 1 && std::strcmp(argv[1], "files") == 0)
        return craftedFiles(argc > 2 ? std::atoi(argv[2]) : 5, argv[0]);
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
