#include "data/database/app_database.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

using namespace tavrel;

namespace {

long long monotonicNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

// The start-up benchmark launches the program with TAVREL_REPORT_FIRST_FRAME on a data
// folder of its own and reads the time of the first frame from it: the program must
// print that time on the launcher's clock, end by itself, and keep its database inside
// the folder the XDG variables name (never in the user's real data).
TEST(FirstFrameReport, TheProgramPrintsItsFirstFrameEndsAndKeepsItsDataInTheGivenFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(name), root.filePath(QString::fromLatin1(name).toLower()));
    environment.insert(QStringLiteral("TAVREL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    const long long launched = monotonicNowNs();
    program.start(QStringLiteral(TAVREL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end after its first frame";
    const long long ended = monotonicNowNs();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpressionMatch report =
        QRegularExpression(QStringLiteral("^first frame ns: (\\d+)\\n$")).match(output);
    ASSERT_TRUE(report.hasMatch()) << output.toStdString();
    const long long firstFrame = report.captured(1).toLongLong();
    EXPECT_GT(firstFrame, launched);
    EXPECT_LT(firstFrame, ended);

    QStringList databases;
    QDirIterator files(root.path(), {AppDatabase::fileName()}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        databases << QDir(root.path()).relativeFilePath(files.next());
    EXPECT_EQ(databases, QStringList{QStringLiteral("xdg_data_home/Tavrel/") + AppDatabase::fileName()});
}
