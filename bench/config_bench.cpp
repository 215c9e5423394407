// Reading configuration files from outside, as the import does before it shows its
// preview (read, every value checked, the preview counted): the time and the peak
// memory of a process that reads one file, against ten times the file's size, for
//  1. exports of the largest group written by the program's own export: 100,000
//     members in each data mode on the phone list, with delegates, board, auditors with
//     audits, strike leaders and custom fields; once with every tenth member called
//     (about 30 MB), once with every member called three times (about 106 MB);
//  2. crafted files as large as the import takes (kConfigFileMaxBytes): empty objects
//     in the phone list; phone entries without member number; the empty objects spread
//     within the lists' bounds (auditors with 1,000 empty audits each).
// Each reading runs in a process of its own, forked from this one while it holds no file,
// next to a process that reads a file of a few bytes (the baseline: the program's
// libraries and heaps). The files take turns, several rounds; medians and minimums.
//
// Usage: bench_config_bench [rounds]   (default 5)

#include "bench_support.h"
#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "data/database/app_database.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/config/config_rules.h"
#include "domain/config/config_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

constexpr qint64 kCraftedBytes = kConfigFileMaxBytes;

struct ReadFigures {
    double ms = 0;
    int refused = 0; // 1 when the file was refused
    char message[160] = {};
    long maxRssKb = 0;
};

struct Written {
    long maxRssKb = 0;
    int ok = 0;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Writes `head`, then `element` (joined by commas) until the file has about `bytes`,
// then `tail`; the number of elements.
qint64 writeRepeated(const QString& path, const QByteArray& head, const QByteArray& element, const QByteArray& tail,
                     qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail("a crafted file could not be written");
    file.write(head);
    const qint64 count = (bytes - head.size() - tail.size()) / (element.size() + 1);
    QByteArray chunk;
    for (qint64 i = 0; i < count; ++i) {
        if (i > 0)
            chunk += ',';
        chunk += element;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.write(tail);
    return count;
}

// How the largest group was called: every `calledEvery`-th member, `callsEach` times.
struct Calls {
    int calledEvery = 10;
    int callsEach = 1;
};

// The largest group as the program exports it, written by the program's own export.
Written writeLargestExport(const QString& folder, const QString& path, Calls calls)
{
    const auto database =
        std::make_shared<AppDatabase>(QDir(folder).filePath(QFileInfo(path).baseName() + QStringLiteral(".sqlite")));
    AppDatabase& db = *database;
    const QDateTime called(QDate(2025, 2, 3), QTime(18, 30));
    db.transaction([&] {
        for (const char* mode : {"og", "lf"}) {
            QList<qint64> delegates;
            for (int d = 0; d < 100; ++d) {
                DelegateChanges delegate = DelegateChanges::insert(QStringLiteral("Vertrauensperson %1").arg(d + 1));
                delegate.dataMode = QString::fromLatin1(mode);
                delegate.color = std::optional<qint64>(0xFF00796BLL);
                delegates << db.insert(db.delegates, delegate);
            }
            for (int n = 0; n < 100'000; ++n) {
                const QString memberId = QString::number(3'000'000 + n);
                PhoneListEntryChanges entry = PhoneListEntryChanges::insert(memberId);
                entry.dataMode = QString::fromLatin1(mode);
                entry.hasDocuments = n % 7 == 0;
                entry.delegateId = std::optional<qint64>(delegates.at(n % delegates.size()));
                db.insert(db.phoneListEntries, entry);
                for (int c = 0; n % calls.calledEvery == 0 && c < calls.callsEach; ++c) {
                    PhoneCallRecordChanges call = PhoneCallRecordChanges::insert(memberId, called.addDays(-30 * c));
                    call.dataMode = QString::fromLatin1(mode);
                    call.notes = std::optional<QString>(QStringLiteral("Rückruf erbeten"));
                    db.insert(db.phoneCallRecords, call);
                }
            }
            for (int b = 0; b < 15; ++b) {
                BoardMemberChanges board = BoardMemberChanges::insert(QString::number(3'000'000 + b),
                                                                      QStringLiteral("Beisitzerin"), called);
                board.dataMode = QString::fromLatin1(mode);
                db.insert(db.boardMembers, board);
            }
        }
        for (int a = 0; a < 3; ++a) {
            const qint64 auditor = db.insert(db.auditors, AuditorChanges::insert(QString::number(3'000'100 + a), called));
            for (int year = 2015; year < 2025; ++year)
                db.insert(db.auditRecords, AuditRecordChanges::insert(auditor, QDateTime(QDate(year, 3, 1), QTime())));
        }
        for (int s = 0; s < 40; ++s)
            db.insert(db.strikeLeaders, StrikeLeaderChanges::insert(QString::number(3'000'200 + s)));
        for (int f = 0; f < 20; ++f)
            db.insert(db.customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Feld %1").arg(f + 1)));
    });
    const QByteArray text = ConfigService(database).exportConfig(ConfigExportOptions::all()).toUtf8();
    QFile file(path);
    Written written;
    written.ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? 1 : 0;
    return written;
}

struct Sample {
    const char* name = "";
    QString path;
    qint64 bytes = 0;
    qint64 elements = 0;
    std::vector<double> ms;
    std::vector<double> peakMb;
    ReadFigures last;
};

Sample sampleAt(const char* name, const QString& path)
{
    Sample sample;
    sample.name = name;
    sample.path = path;
    return sample;
}

ReadFigures readInChild(const QString& path)
{
    return bench::measureInChild<ReadFigures>([path] {
        ReadFigures figures;
        QElapsedTimer timer;
        timer.start();
        try {
            const ConfigFile file = loadConfigFile(path);
            (void)file.preview();
        } catch (const ConfigFileError& refused) {
            figures.refused = 1;
            std::snprintf(figures.message, sizeof figures.message, "%s", refused.message().left(150).toUtf8().constData());
        }
        figures.ms = double(timer.nsecsElapsed()) / 1e6;
        return figures;
    });
}

} // namespace

int main(int argc, char** argv)
{
    keepProcessTimeZone();
    limitMemoryArenas();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    const auto at = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };

    std::vector<Sample> samples;
    samples.push_back(sampleAt("baseline (a few bytes)", at("baseline.json")));
    writeRepeated(samples.back().path, R"({"version": "2.5.0", "strikeLeaders": [)", R"({"memberId": "1"})", "]}", 64);
    const auto exportOf = [&](const char* name, const char* file, Calls calls) {
        samples.push_back(sampleAt(name, at(file)));
        // Written in a process of its own, so that this one stays small for the readings.
        const QString folderPath = folder.path();
        const QString path = samples.back().path;
        const Written written = bench::measureInChild<Written>(
            [folderPath, path, calls] { return writeLargestExport(folderPath, path, calls); });
        if (!written.ok)
            fail("the export could not be written");
    };
    exportOf("largest group, every tenth called", "largest.json", Calls{10, 1});
    exportOf("largest group, all called 3 times", "largest_called.json", Calls{1, 3});
    samples.push_back(sampleAt("empty objects", at("empty.json")));
    samples.back().elements = writeRepeated(samples.back().path, R"({"version": "2.5.0", "phoneList": [)", "{}", "]}",
                                            kCraftedBytes);
    samples.push_back(sampleAt("phone entries without member number", at("without.json")));
    samples.back().elements =
        writeRepeated(samples.back().path, R"({"version": "2.5.0", "phoneList": [)",
                      "\n    {\n      \"hasDocuments\": false\n    }", "]}", kCraftedBytes);
    samples.push_back(sampleAt("empty audits within the bounds", at("spread.json")));
    QByteArray auditor = R"({"memberId": "1", "electedDate": "2024-01-01", "auditRecords": [)";
    for (int i = 0; i < 1000; ++i)
        auditor += i ? ",{}" : "{}";
    auditor += "]}";
    samples.back().elements = writeRepeated(samples.back().path, R"({"version": "2.5.0", "auditors": [)", auditor, "]}",
                                            kCraftedBytes);
    for (Sample& sample : samples)
        sample.bytes = QFileInfo(sample.path).size();

    for (int round = 0; round < rounds; ++round)
        for (Sample& sample : samples) {
            sample.last = readInChild(sample.path);
            sample.ms.push_back(sample.last.ms);
            sample.peakMb.push_back(double(sample.last.maxRssKb) / 1024.0);
        }

    const double baselineMb = bench::median(samples.front().peakMb);
    std::printf("%d rounds; peak memory of the reading process, and above the baseline of %.1f MB\n\n", rounds,
                baselineMb);
    std::printf("%-38s %9s %12s %17s %10s %12s %8s %8s\n", "file", "MB", "elements", "read ms med / min", "peak MB",
                "above base", "x file", "10x MB");
    for (const Sample& sample : samples) {
        const double fileMb = double(sample.bytes) / (1024.0 * 1024.0);
        const double peak = bench::median(sample.peakMb);
        std::printf("%-38s %9.1f %12lld %8.1f / %6.1f %10.1f %12.1f %8.1f %8.1f\n", sample.name, fileMb,
                    static_cast<long long>(sample.elements), bench::median(sample.ms), bench::minimum(sample.ms), peak,
                    peak - baselineMb, fileMb > 0.01 ? (peak - baselineMb) / fileMb : 0.0, fileMb * 10);
    }
    std::printf("\n");
    for (const Sample& sample : samples)
        std::printf("%-38s %s\n", sample.name, sample.last.refused ? sample.last.message : "read");
    return 0;
}
