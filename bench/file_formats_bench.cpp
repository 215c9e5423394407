// Figures for the file formats, side by side with Debian's Python tools:
//  1. agile decryption (SHA-512, AES-256, 100,000 spins) of packages of 1 MB and 6 MB
//     next to the key derivation alone, each as a whole process (this program started
//     with --decrypt or --derive: reading the file, the work, its end) and inside that
//     process, the first time (cold: libraries, tables and pages touched for the first
//     time) and the second time apart (warm); and msoffcrypto-tool decrypting the same
//     files, in its process and as a whole process;
//  2. reading a workbook of German member data (100,000 rows, 25 columns), once with
//     shared strings and once with inline strings, touching every cell as the import
//     does: whole process against whole process (this program started with --read,
//     against `python3 -c` with openpyxl in read-only mode) and in process against in
//     process (each timing its own reading), with the processes' peak memory.
// Every comparison runs its sides alternately, several times; medians and minimums.
// Usage: bench_file_formats_bench [rows] [repetitions]   (default 100000, 5)
//        bench_file_formats_bench --decrypt PATH | --derive   (one side of 1.)
//        bench_file_formats_bench --write-encrypted PATH BYTES  (a file for --decrypt)
//        bench_file_formats_bench --write PATH ROWS shared|inline   (the workbook alone)
//        bench_file_formats_bench --read PATH                       (the reading side)

#include "bench_support.h"
#include "core/exceptions.h"
#include "core/platform/file_dialogs.h"
#include "formats/crypto_primitives.h"
#include "formats/office_crypto.h"
#include "formats/xlsx_reader.h"
#include "formats/zip_archive.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kMsoffcryptoTool = "/usr/bin/msoffcrypto-tool";
const QString kPassword = QStringLiteral("Geheim123");

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

using bench::printedValue;
using bench::ProcessRun;
using bench::runProcess;

// Returns true only when the file opens and every byte is written; a short write counts as failure
// just like a failed open.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---- decryption -------------------------------------------------------------------

// A package the Python tool accepts as a ZIP: filler ending in an empty central directory.
QByteArray zipShapedPackage(qsizetype size)
{
    // The filler is 22 bytes short of the requested size because the record appended below takes 4
    // + 12 + 4 + 2 = 22 bytes; for 1 MB that is 1,048,554 bytes of filler.
    QByteArray out(size - 22, Qt::Uninitialized);
    // Seeding with the size makes each package size produce the same filler in every run and
    // process.
    QRandomGenerator random{quint32(size)};
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(random.generate() & 0xFF);
    QByteArray offset(4, '\0');
    // The offset field holds size - 22, the position where the appended record starts, so the
    // directory it describes has no entries and sits right after the filler.
    crypto::putLe32(reinterpret_cast<unsigned char*>(offset.data()), std::uint32_t(size - 22));
    return out + QByteArray::fromHex("504b0506") + QByteArray(12, '\0') + offset + QByteArray(2, '\0');
}

// Only opening, loading the key and decrypting into memory are timed, so interpreter start and
// imports stay outside; the printed label is the one parsed at the in-process column below.
const char* const kMsoffcryptoScript = "import io, sys, time\n"
                                       "import msoffcrypto\n"
                                       "t = time.perf_counter()\n"
                                       "f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
                                       "f.load_key(password=sys.argv[2])\n"
                                       "o = io.BytesIO(); f.decrypt(o)\n"
                                       "print('in process ms:', (time.perf_counter() - t) * 1000)\n";

// One side of the decryption comparison as its own process: decrypts the file (or only
// derives the key) twice and prints the first and the second time.
int decryptionCommand(const char* path)
{
    // The file is read before the timer starts, so the printed times hold only decryption or
    // derivation.
    QByteArray file;
    // A null path is the --derive mode, which needs no file.
    if (path) { // as the program reads it
        try {
            file = platform::readWholeFile(QString::fromLocal8Bit(path)).bytes;
        } catch (const AppException&) {
            return 1;
        }
    }
    double times[2] = {0, 0};
    qsizetype size = 0;
    // times[0] is the first run in this process (cold), times[1] the second (warm), with identical
    // work both times.
    for (double& ms : times) {
        QElapsedTimer timer;
        timer.start();
        if (path)
            size = decryptOfficeFile(file, kPassword).size();
        else
            size = crypto::iteratedHash(crypto::HashAlgorithm::Sha512, QByteArray(16, 's'), crypto::utf16le(kPassword),
                                        100000)
                       .size();
        ms = msSince(timer);
    }
    // The parent parses these lines by their "cold ms:" and "warm ms:" labels, so the labels must
    // stay as they are.
    std::printf("bytes %lld\ncold ms: %.3f\nwarm ms: %.3f\n", static_cast<long long>(size), times[0], times[1]);
    return 0;
}

void decryptionFigures(const QTemporaryDir& dir, const std::string& self, int repetitions)
{
    std::printf("== Agile decryption (SHA-512, AES-256, spin count 100000), %d runs each, interleaved ==\n",
                repetitions);
    std::printf("%-8s %-44s %12s %12s %10s\n", "package", "work", "median (ms)", "min (ms)", "x key der.");
    // 1 << 20 is 1,048,576 bytes and 6 << 20 is 6,291,456; the file name below carries this byte
    // count, e.g. enc_1048576.xlsx.
    for (qsizetype size : {qsizetype(1) << 20, qsizetype(6) << 20}) {
        const QByteArray package = zipShapedPackage(size);
        // The same encrypted file is decrypted by this program and by both msoffcrypto sides, so
        // all sides do the same work.
        const QByteArray file = encryptOfficeFile(package, kPassword);
        const QString path = dir.filePath(QStringLiteral("enc_%1.xlsx").arg(size));
        writeFile(path, file);
        const std::string pathText = path.toStdString();
        const std::string outPath = dir.filePath(QStringLiteral("out.xlsx")).toStdString();
        const std::string password = kPassword.toStdString();
        // A round-trip check before timing; a mismatch is printed but the figures are still taken.
        if (decryptOfficeFile(file, kPassword) != package)
            std::printf("MISMATCH: the decrypted package differs from the original\n");

        std::vector<double> deriveProcess, deriveCold, deriveWarm, oursProcess, oursCold, oursWarm, theirsInProcess,
            theirsProcess;
        // Every repetition runs derivation, our decryption, msoffcrypto in Python and the
        // msoffcrypto-tool command one after another, so drift over time falls on all sides alike.
        for (int i = 0; i < repetitions; ++i) {
            const ProcessRun derive = runProcess({self, "--derive"});
            const ProcessRun ours = runProcess({self, "--decrypt", pathText});
            // A failing process of ours ends the whole decryption section, including the remaining
            // package size.
            if (!derive.ok || !ours.ok) {
                std::printf("a decrypting process failed:\n%s\n%s\n", derive.output.c_str(), ours.output.c_str());
                return;
            }
            deriveProcess.push_back(derive.wallMs);
            deriveCold.push_back(printedValue(derive.output, "cold ms:"));
            deriveWarm.push_back(printedValue(derive.output, "warm ms:"));
            oursProcess.push_back(ours.wallMs);
            oursCold.push_back(printedValue(ours.output, "cold ms:"));
            oursWarm.push_back(printedValue(ours.output, "warm ms:"));
            const ProcessRun inPython = runProcess({kPython, "-c", kMsoffcryptoScript, pathText, password});
            theirsInProcess.push_back(printedValue(inPython.output, "in process ms:"));
            // The tool as a user runs it: interpreter start and imports included.
            theirsProcess.push_back(runProcess({kMsoffcryptoTool, "-p", password, pathText, outPath}).wallMs);
        }
        // Only the two sizes of the loop occur, so anything but 1 MB is the 6 MB package.
        const char* name = size == (1 << 20) ? "1 MB" : "6 MB";
        // The last column divides the median of ms by the median of base; key-derivation rows pass
        // themselves as base and show 1.00x, and an empty or zero base prints 0.
        auto line = [&](const char* work, const std::vector<double>& ms, const std::vector<double>& base) {
            std::printf("%-8s %-44s %12.1f %12.1f %9.2fx\n", name, work, median(ms), minimum(ms),
                        median(base) > 0 ? median(ms) / median(base) : 0.0);
        };
        line("key derivation alone, whole process", deriveProcess, deriveProcess);
        line("decryption (ours), whole process", oursProcess, deriveProcess);
        line("msoffcrypto-tool, whole process", theirsProcess, deriveProcess);
        line("key derivation alone, first in its process", deriveCold, deriveCold);
        line("decryption (ours), first in its process", oursCold, deriveCold);
        line("key derivation alone, second in its process", deriveWarm, deriveWarm);
        line("decryption (ours), second in its process", oursWarm, deriveWarm);
        // The in-process Python time is set against the cold derivation, since that script
        // decrypts only once per process.
        line("msoffcrypto, in its process", theirsInProcess, deriveCold);
        // Only the 6 MB package gets the summary line; "best" divides minimum by minimum, not
        // median by minimum.
        if (size == (qsizetype(6) << 20))
            std::printf("6 MB decryption / key derivation: cold median %.2fx (best %.2fx), warm median %.2fx, whole "
                        "process %.2fx (aim: at most 1.5x, also cold)\n",
                        median(oursCold) / median(deriveCold), minimum(oursCold) / minimum(deriveCold),
                        median(oursWarm) / median(deriveWarm), median(oursProcess) / median(deriveProcess));
    }
}

// ---- workbook reading -------------------------------------------------------------

// German member data as a union's export has it: 25 columns, all filled but a few
// optional truth values; names, streets and cities repeat, addresses and numbers do not.
void writeWorkbook(const QString& path, int rows, bool inlineStrings, const QString& tmpDir)
{
    // p and tmp must live until workbook_close, since options keeps a pointer into tmp.
    const QByteArray p = path.toUtf8();
    const QByteArray tmp = tmpDir.toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE; // constant memory writes inline strings
    // The temporary directory given to libxlsxwriter is the benchmark's own, so its scratch files
    // are removed with it.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* workbook = workbook_new_opt(p.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Mitglieder");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");
    static const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                            "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter",
                                            "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann"};
    static const char* const firstNames[] = {"Jürgen", "Anna", "Klaus", "Sabine", "Thomas", "Monika", "Stefan",
                                             "Ursula", "Michael", "Petra", "Andreas", "Gabriele", "Jörg", "Birgit",
                                             "Uwe", "Sören", "Käthe", "Günter", "Heike", "Matthias"};
    static const char* const streets[] = {"Hauptstraße", "Schulstraße", "Gartenstraße", "Bahnhofstraße",
                                          "Dorfstraße", "Bergstraße", "Lindenweg", "Am Mühlbach", "Kirchplatz",
                                          "Goethestraße"};
    static const char* const cities[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Stuttgart",
                                         "Düsseldorf", "Leipzig", "Nürnberg", "Bremen"};
    static const char* const headers[] = {"Mitgliedsnummer", "Nachname", "Vorname", "Straße", "PLZ", "Ort",
                                          "Geburtsdatum", "Eintritt", "E-Mail", "Telefon", "Beitrag", "Betrieb",
                                          "Abteilung", "Funktion", "Beitragsklasse", "Vertrauensleute",
                                          "Bemerkung", "Mobil", "Geschlecht", "Status", "Beitrag alt",
                                          "Anrede", "Bezirk", "Newsletter", "Quittung"};
    // Row 0 holds the 25 headers; member rows are 1 to rows.
    for (int c = 0; c < 25; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
    // A fixed seed gives the same workbook for the same row count; any change in the order or
    // number of random draws below changes every later value.
    QRandomGenerator random(42);
    // The UTF-8 temporary lives until the end of the call, so the pointer passed to the library is
    // valid while it writes.
    auto text = [&](lxw_row_t row, int column, const QString& value) {
        worksheet_write_string(sheet, row, lxw_col_t(column), value.toUtf8().constData(), nullptr);
    };
    for (int r = 1; r <= rows; ++r) {
        const auto row = lxw_row_t(r);
        const char* last = lastNames[random.bounded(20)];
        const char* first = firstNames[random.bounded(20)];
        // Member numbers run from 100001 upward and are unique, unlike the names drawn from small
        // lists.
        worksheet_write_number(sheet, row, 0, 100000 + r, nullptr);
        worksheet_write_string(sheet, row, 1, last, nullptr);
        worksheet_write_string(sheet, row, 2, first, nullptr);
        text(row, 3, QStringLiteral("%1 %2").arg(QString::fromUtf8(streets[random.bounded(10)])).arg(1 + random.bounded(180)));
        // bounded(89999) gives 0 to 89998, so postcodes are 10000 to 99998.
        text(row, 4, QStringLiteral("%1").arg(10000 + random.bounded(89999), 5, 10, QLatin1Char('0')));
        worksheet_write_string(sheet, row, 5, cities[random.bounded(10)], nullptr);
        // Elements of a braced list are evaluated left to right, so year, month and day are drawn
        // in a fixed order; day stays at 1 to 28, which every month has.
        lxw_datetime birthday{1940 + int(random.bounded(65)), 1 + int(random.bounded(12)), 1 + int(random.bounded(28)), 0, 0, 0};
        worksheet_write_datetime(sheet, row, 6, &birthday, date);
        lxw_datetime entry{1975 + int(random.bounded(50)), 1 + int(random.bounded(12)), 1 + int(random.bounded(28)), 0, 0, 0};
        worksheet_write_datetime(sheet, row, 7, &entry, date);
        // The row number keeps each e-mail address unique, even when name pairs repeat.
        text(row, 8, QStringLiteral("%1.%2%3@example.org").arg(QString::fromUtf8(first).toLower(), QString::fromUtf8(last).toLower()).arg(r));
        text(row, 9, QStringLiteral("0%1 %2").arg(30 + random.bounded(900)).arg(100000 + random.bounded(8999999)));
        // bounded(4000) / 100.0 adds 0.00 to 39.99, giving contributions from 5.00 to 44.99.
        worksheet_write_number(sheet, row, 10, 5 + random.bounded(4000) / 100.0, nullptr);
        text(row, 11, QStringLiteral("Betrieb %1 GmbH").arg(random.bounded(400)));
        text(row, 12, QStringLiteral("Abteilung %1").arg(random.bounded(40)));
        worksheet_write_string(sheet, row, 13, random.bounded(10) ? "Mitglied" : "Vertrauensperson", nullptr);
        worksheet_write_number(sheet, row, 14, 1 + random.bounded(12), nullptr);
        worksheet_write_boolean(sheet, row, 15, int(random.bounded(2)), nullptr);
        // bounded(3) is zero in about one row in three; only those rows get a unique note, the
        // rest a shared "-".
        text(row, 16, random.bounded(3) ? QStringLiteral("-") : QStringLiteral("Rückfrage zur Beitragsanpassung %1").arg(r));
        text(row, 17, QStringLiteral("01%1 %2").arg(50 + random.bounded(30)).arg(1000000 + random.bounded(8999999)));
        worksheet_write_string(sheet, row, 18, random.bounded(2) ? "weiblich" : "männlich", nullptr);
        worksheet_write_string(sheet, row, 19, random.bounded(20) ? "aktiv" : "ruhend", nullptr);
        worksheet_write_number(sheet, row, 20, 5 + random.bounded(4000) / 100.0, nullptr);
        worksheet_write_string(sheet, row, 21, random.bounded(2) ? "Frau" : "Herr", nullptr);
        text(row, 22, QStringLiteral("Bezirk %1").arg(QString::fromUtf8(cities[random.bounded(10)])));
        // About one row in four leaves column 23 empty, the optional truth value.
        if (random.bounded(4) != 0)
            worksheet_write_boolean(sheet, row, 23, int(random.bounded(2)), nullptr);
        worksheet_write_number(sheet, row, 24, random.bounded(1000000), nullptr);
    }
    workbook_close(workbook);
}

// The reading side of this program as its own process: reads the workbook, takes
// every cell's value as the import does, prints the row count and its own time.
int readWorkbookCommand(const char* path)
{
    QElapsedTimer timer;
    // Unlike the decryption side, the timer starts before the file is read, so file reading is
    // part of the in-process time.
    timer.start();
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const XlsxReader reader(f.readAll());
    long rows = 0;
    long cells = 0;
    qint64 checksum = 0;
    reader.readRows(0, [&](const XlsxRowView& row) {
        ++rows;
        for (const XlsxCellView& cell : row.cells) {
            const XlsxValue value = cell.toValue();
            // Adding text length, number and milliseconds makes every converted value feed the
            // printed checksum.
            checksum += value.text.size() + qint64(value.number) + value.msecs;
            ++cells;
        }
        return true;
    });
    const double ms = msSince(timer);
    // The peak of this process's own memory (VmHWM), as the Python side reads it.
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    // The parent cuts this output before " checksum" for the counts line and parses the labelled
    // lines for time and peak memory.
    std::printf("rows %ld cells %ld checksum %lld\nin process ms: %.3f\npeak kB: %ld\n", rows, cells,
                static_cast<long long>(checksum), ms, peakKb);
    return 0;
}

// openpyxl as its documentation recommends for large files: read-only, values only,
// every value taken.
const char* const kOpenpyxlScript = "import sys, time\n"
                                    "import openpyxl\n"
                                    "t = time.perf_counter()\n"
                                    "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                    "rows = cells = 0\n"
                                    "for row in wb.worksheets[0].iter_rows(values_only=True):\n"
                                    "    rows += 1\n"
                                    "    for v in row:\n"
                                    "        cells += v is not None\n"
                                    "ms = (time.perf_counter() - t) * 1000\n"
                                    "peak = [l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM:')][0]\n"
                                    "print('rows', rows, 'cells', cells)\n"
                                    "print('in process ms:', ms)\n"
                                    "print('peak kB:', peak)\n";

// For each string layout: write the workbook in a child, measure its sizes, then alternate our
// reader and openpyxl as whole processes.
void readingFigures(const QTemporaryDir& dir, const std::string& self, int rows, int repetitions)
{
    std::printf("\n== Reading a workbook of %d member rows and 25 columns, %d runs each, interleaved ==\n", rows,
                repetitions);
    std::printf("%-16s %-30s %12s %12s %14s\n", "strings", "work", "median (ms)", "min (ms)", "peak med (MB)");
    for (bool inlineStrings : {false, true}) {
        const QString path = dir.filePath(inlineStrings ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
        const pid_t pid = fork(); // the writer's memory stays out of this process
        if (pid == 0) {
            writeWorkbook(path, rows, inlineStrings, dir.path());
            // _exit ends the child without running the rest of the benchmark or flushing the
            // stdout buffer copied from the parent, which would print the heading a second time.
            _exit(0);
        }
        waitpid(pid, nullptr, 0);
        qint64 sharedStringsBytes = 0;
        qint64 fileBytes = 0;
        {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            fileBytes = f.size();
            ZipArchive zip(f.readAll());
            // A workbook with inline strings has no shared strings part, so its size stays 0.
            if (const auto index = zip.indexOf(QStringLiteral("xl/sharedStrings.xml")))
                sharedStringsBytes = zip.statedSize(*index);
        }

        const std::string pathText = path.toStdString();
        std::vector<double> oursProcess, oursInProcess, oursPeak, theirsProcess, theirsInProcess, theirsPeak;
        std::string oursCounts, theirsCounts;
        for (int i = 0; i < repetitions; ++i) {
            const ProcessRun ours = runProcess({self, "--read", pathText});
            const ProcessRun theirs = runProcess({kPython, "-c", kOpenpyxlScript, pathText});
            if (!ours.ok || !theirs.ok) {
                std::printf("a reader failed:\n%s\n%s\n", ours.output.c_str(), theirs.output.c_str());
                return;
            }
            oursProcess.push_back(ours.wallMs);
            oursInProcess.push_back(printedValue(ours.output, "in process ms:"));
            // Peak kB divided by 1024 gives MB for both sides.
            oursPeak.push_back(printedValue(ours.output, "peak kB:") / 1024);
            theirsProcess.push_back(theirs.wallMs);
            theirsInProcess.push_back(printedValue(theirs.output, "in process ms:"));
            theirsPeak.push_back(printedValue(theirs.output, "peak kB:") / 1024);
            // Counts are overwritten each repetition, so the line below shows those of the last
            // run.
            oursCounts = ours.output.substr(0, ours.output.find(" checksum"));
            theirsCounts = theirs.output.substr(0, theirs.output.find('\n'));
        }
        const char* name = inlineStrings ? "inline strings" : "shared strings";
        std::printf("%-16s file %.1f MB, shared strings part %.1f MB; ours: %s; openpyxl: %s\n", name,
                    fileBytes / 1048576.0, sharedStringsBytes / 1048576.0, oursCounts.c_str(), theirsCounts.c_str());
        auto line = [&](const char* work, const std::vector<double>& ms, const std::vector<double>& peak) {
            std::printf("%-16s %-30s %12.0f %12.0f %14.1f\n", name, work, median(ms), minimum(ms), median(peak));
        };
        line("ours, whole process", oursProcess, oursPeak);
        line("openpyxl, whole process", theirsProcess, theirsPeak);
        line("ours, in process", oursInProcess, oursPeak);
        line("openpyxl, in process", theirsInProcess, theirsPeak);
        // These ratios are openpyxl over ours, so a larger number means a faster reader of ours.
        std::printf("%-16s openpyxl / ours: whole process %.1fx (best %.1fx), in process %.1fx (best %.1fx); aim: at "
                    "least 20x\n",
                    name, median(theirsProcess) / median(oursProcess), minimum(theirsProcess) / minimum(oursProcess),
                    median(theirsInProcess) / median(oursInProcess), minimum(theirsInProcess) / minimum(oursInProcess));
        // The memory limit only applies with shared strings: a 10 MB shared strings part, for
        // example, allows 4 × 10 + 50 = 90 MB.
        if (!inlineStrings)
            std::printf("%-16s peak memory %.1f MB against the limit of 4 x shared strings + 50 MB = %.1f MB\n", name,
                        median(oursPeak), 4.0 * sharedStringsBytes / 1048576.0 + 50.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The child modes are tested before QCoreApplication is built, so those processes are measured
    // without it.
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return readWorkbookCommand(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--decrypt") == 0)
        return decryptionCommand(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--derive") == 0)
        return decryptionCommand(nullptr);
    // Writes an encrypted package as the comparison does, for profiling --decrypt on its own.
    if (argc == 4 && std::strcmp(argv[1], "--write-encrypted") == 0)
        return writeFile(QString::fromLocal8Bit(argv[2]), encryptOfficeFile(zipShapedPackage(std::atoll(argv[3])), kPassword))
            ? 0
            : 1;
    // Writes the benchmark's workbook for profiling the reader on its own.
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        // The workbook's own directory serves as libxlsxwriter's scratch directory.
        writeWorkbook(path, std::atoi(argv[3]), std::strcmp(argv[4], "inline") == 0, QFileInfo(path).absolutePath());
        return 0;
    }
    QCoreApplication app(argc, argv);
    // Without arguments 100,000 rows; the repetitions are held to at least 1.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    // The children are started from this same binary, with the mode flags handled at the top of
    // main.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // Decryption runs first and reading second; both write into the same temporary directory,
    // which is removed when main returns.
    decryptionFigures(dir, self, repetitions);
    readingFigures(dir, self, rows, repetitions);
    return 0;
}
