// Figures for the file formats, side by side with Debian's Python tools:
//  1. key derivation and decryption of agile-encrypted packages of 1 MB and 6 MB,
//     next to msoffcrypto-tool decrypting the same files;
//  2. reading a workbook of 100,000 rows and 25 columns: rows per second and peak
//     memory, next to openpyxl in read-only mode.
// Usage: bench_file_formats [rows]   (default 100000)

#include "formats/crypto_primitives.h"
#include "formats/office_crypto.h"
#include "formats/xlsx_reader.h"
#include "formats/zip_archive.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench_support.h"

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrel;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kPassword = QStringLiteral("Geheim123");

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A package the Python tool accepts as a ZIP: filler ending in an empty central directory.
QByteArray zipShapedPackage(qsizetype size)
{
    QByteArray out(size - 22, Qt::Uninitialized);
    QRandomGenerator random{quint32(size)};
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(random.generate() & 0xFF);
    QByteArray offset(4, '\0');
    crypto::putLe32(reinterpret_cast<unsigned char*>(offset.data()), std::uint32_t(size - 22));
    return out + QByteArray::fromHex("504b0506") + QByteArray(12, '\0') + offset + QByteArray(2, '\0');
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray runPython(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError();
    return p.readAllStandardOutput().trimmed();
}

void decryptionFigures(const QTemporaryDir& dir)
{
    std::printf("== Agile decryption (SHA-512, AES-256, spin count 100000) ==\n");
    QElapsedTimer timer;
    std::vector<double> kd;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        crypto::iteratedHash(crypto::HashAlgorithm::Sha512, QByteArray(16, 's'), crypto::utf16le(kPassword), 100000);
        kd.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("key derivation alone (ours): %.1f ms\n", median(kd));

    const QString script = QStringLiteral(
        "import io, sys, time, msoffcrypto\n"
        "ts = []\n"
        "for _ in range(3):\n"
        "    t = time.perf_counter()\n"
        "    f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
        "    f.load_key(password=sys.argv[2])\n"
        "    o = io.BytesIO(); f.decrypt(o)\n"
        "    ts.append(time.perf_counter() - t)\n"
        "print('%.1f' % (sorted(ts)[1] * 1000))\n");
    std::printf("%-10s %12s %26s %8s %26s %8s\n", "package", "ours (ms)", "msoffcrypto, in Python (ms)", "ratio",
                "msoffcrypto-tool run (ms)", "ratio");
    for (qsizetype size : {qsizetype(1) << 20, qsizetype(6) << 20}) {
        const QByteArray package = zipShapedPackage(size);
        const QByteArray file = encryptOfficeFile(package, kPassword);
        const QString path = dir.filePath(QStringLiteral("enc_%1.xlsx").arg(size));
        writeFile(path, file);
        std::vector<double> ours;
        for (int i = 0; i < 5; ++i) {
            timer.start();
            const QByteArray plain = decryptOfficeFile(file, kPassword);
            ours.push_back(timer.nsecsElapsed() / 1e6);
            if (plain != package)
                std::printf("MISMATCH\n");
        }
        const QByteArray theirs = runPython(script, {path, kPassword});
        const double theirsMs = theirs.toDouble();
        // The tool as a user runs it: interpreter start and imports included.
        std::vector<double> tool;
        for (int i = 0; i < 3; ++i) {
            QProcess process;
            timer.start();
            process.start(QStringLiteral("/usr/bin/msoffcrypto-tool"),
                          {QStringLiteral("-p"), kPassword, path, dir.filePath(QStringLiteral("out.xlsx"))});
            process.waitForFinished(-1);
            tool.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-10s %12.1f %26s %7.1fx %26.1f %7.1fx\n", size == (1 << 20) ? "1 MB" : "6 MB", median(ours),
                    theirs.constData(), theirsMs > 0 ? theirsMs / median(ours) : 0.0, median(tool),
                    median(tool) / median(ours));
    }
}

void writeWorkbook(const QString& path, int rows)
{
    const QByteArray p = path.toUtf8();
    lxw_workbook* workbook = workbook_new(p.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Mitglieder");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");
    static const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};
    static const char* const cities[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt", "Stuttgart", "Leipzig"};
    for (int c = 0; c < 25; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QStringLiteral("Spalte %1").arg(c + 1).toUtf8().constData(), nullptr);
    QRandomGenerator random(42);
    for (int r = 1; r <= rows; ++r) {
        const auto row = lxw_row_t(r);
        worksheet_write_number(sheet, row, 0, 100000 + r, nullptr);
        worksheet_write_string(sheet, row, 1, lastNames[r % 8], nullptr);
        worksheet_write_string(sheet, row, 2, QStringLiteral("Vorname%1").arg(r % 5000).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 3, QStringLiteral("Hauptstraße %1").arg(r % 300).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 4, QStringLiteral("%1").arg(10000 + r % 89999, 5, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 5, cities[r % 7], nullptr);
        lxw_datetime birthday{1940 + r % 60, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(sheet, row, 6, &birthday, date);
        lxw_datetime entry{1990 + r % 30, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(sheet, row, 7, &entry, date);
        worksheet_write_string(sheet, row, 8, QStringLiteral("mitglied%1@example.org").arg(r).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 9, QStringLiteral("0170 %1").arg(1000000 + r).toUtf8().constData(), nullptr);
        for (int c = 10; c < 25; ++c) {
            if (c % 3 == 0)
                worksheet_write_number(sheet, row, lxw_col_t(c), random.bounded(10000) / 100.0, nullptr);
            else if (c % 3 == 1)
                worksheet_write_string(sheet, row, lxw_col_t(c), QStringLiteral("Wert %1").arg(random.bounded(20000)).toUtf8().constData(), nullptr);
            else if (random.bounded(4) != 0)
                worksheet_write_boolean(sheet, row, lxw_col_t(c), int(random.bounded(2)), nullptr);
        }
    }
    workbook_close(workbook);
}

struct ReadFigures {
    double seconds = 0;
    long rows = 0;
    long maxRssKb = 0;
};

// Reads in a child process so that its peak memory is the reading's alone.
ReadFigures readInChild(const QString& path)
{
    return tavrel::bench::measureInChild<ReadFigures>([&] {
        QElapsedTimer timer;
        timer.start();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const XlsxReader reader(f.readAll());
        long rows = 0;
        qint64 checksum = 0;
        reader.readRows(0, [&](const XlsxRowView& row) {
            ++rows;
            for (const XlsxCellView& cell : row.cells)
                checksum += cell.toValue().text.size();
            return true;
        });
        return ReadFigures{timer.nsecsElapsed() / 1e9, rows + (checksum < 0 ? 1 : 0), 0};
    });
}

void readingFigures(const QTemporaryDir& dir, int rows)
{
    std::printf("\n== Reading a workbook of %d rows and 25 columns ==\n", rows);
    const QString path = dir.filePath(QStringLiteral("members.xlsx"));
    const pid_t pid = fork(); // the writer's memory stays out of the readers' figures
    if (pid == 0) {
        writeWorkbook(path, rows);
        _exit(0);
    }
    waitpid(pid, nullptr, 0);

    qint64 sharedStringsBytes = 0;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        std::printf("file: %.1f MB\n", f.size() / 1048576.0);
        ZipArchive zip(f.readAll());
        if (const auto index = zip.indexOf(QStringLiteral("xl/sharedStrings.xml")))
            sharedStringsBytes = zip.readAll(*index).size();
    }
    std::printf("uncompressed shared strings: %.1f MB\n", sharedStringsBytes / 1048576.0);

    const ReadFigures ours = readInChild(path);
    const QString script = QStringLiteral(
        "import sys, time, resource, openpyxl\n"
        "t = time.perf_counter()\n"
        "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "n = 0\n"
        "for row in wb.worksheets[0].iter_rows(values_only=True):\n"
        "    n += 1\n"
        "print(n, time.perf_counter() - t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n");
    const QList<QByteArray> theirs = runPython(script, {path}).split(' ');
    const double theirSeconds = theirs.value(1).toDouble();
    const double theirRows = theirs.value(0).toDouble();

    const double oursRate = ours.rows / ours.seconds;
    const double theirRate = theirSeconds > 0 ? theirRows / theirSeconds : 0;
    std::printf("%-22s %12s %14s %16s\n", "", "seconds", "rows/s", "peak memory MB");
    std::printf("%-22s %12.2f %14.0f %16.1f\n", "ours (streaming)", ours.seconds, oursRate, ours.maxRssKb / 1024.0);
    std::printf("%-22s %12.2f %14.0f %16.1f\n", "openpyxl read-only", theirSeconds, theirRate, theirs.value(2).toDouble() / 1024.0);
    std::printf("speed ratio: %.1fx (aim: at least 20x)\n", theirRate > 0 ? oursRate / theirRate : 0.0);
    const double limitMb = 4.0 * sharedStringsBytes / 1048576.0 + 50.0;
    std::printf("peak memory %.1f MB against the limit of 4 x shared strings + 50 MB = %.1f MB\n", ours.maxRssKb / 1024.0,
                limitMb);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    decryptionFigures(dir);
    readingFigures(dir, rows);
    return 0;
}
