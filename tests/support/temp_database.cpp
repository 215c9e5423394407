/*
 * Makes a test database file in a temporary folder and opens it through AppDatabase, either fresh
 * or after plain SQL has built it. The private Unopened constructor only picks the path and makes
 * the AppDatabase object. The public constructor then opens it, while fromSql runs the SQL on the
 * file first and leaves the opening to AppDatabase. Script text comes from tests/fixtures unless
 * the path is absolute.
 */
#include "support/temp_database.h"

#include "data/database/connection.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace tavrel::testing {

TempDatabase::TempDatabase(Unopened)
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for the test database");
    m_path = QDir(m_folder.path()).filePath(AppDatabase::fileName());
    m_database = std::make_shared<AppDatabase>(m_path);
}

TempDatabase::TempDatabase() : TempDatabase(Unopened{})
{
    // Opening runs statements, so it is marked as test code for the window-thread watch.
    const window_thread::TestCodeScope testCode;
    m_database->open();
}

std::unique_ptr<TempDatabase> TempDatabase::fromSql(const QString& sql)
{
    std::unique_ptr<TempDatabase> database(new TempDatabase(Unopened{}));
    runSqlOnFile(database->path(), sql);
    return database;
}

std::unique_ptr<TempDatabase> TempDatabase::fromScript(const QString& scriptPath)
{
    return fromScripts({scriptPath});
}

std::unique_ptr<TempDatabase> TempDatabase::fromScripts(const QStringList& scriptPaths, const QString& moreSql)
{
    QString sql;
    for (const QString& path : scriptPaths)
        sql += readFixtureText(path) + QLatin1Char('\n');
    return fromSql(sql + moreSql);
}

QByteArray TempDatabase::fileBytes() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + m_path.toStdString());
    return file.readAll();
}

void TempDatabase::reopen()
{
    m_database->close();
    m_database = std::make_shared<AppDatabase>(m_path);
}

void runSqlOnFile(const QString& databasePath, const QString& sql)
{
    const window_thread::TestCodeScope testCode;
    db::Connection connection(databasePath);
    connection.execute(sql);
}

QString readFixtureText(const QString& path)
{
    const QString full = QDir::isAbsolutePath(path) ? path : QDir(QStringLiteral(TAVREL_FIXTURES_DIR)).filePath(path);
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + full.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace tavrel::testing
