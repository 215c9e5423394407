#pragma once

// Helpers shared by the file-format tests: fixtures, repeatable bytes, external tools.

#include "formats/crypto_primitives.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrel::testing {

// The password of every protected fixture and of the protected files the tests make.
inline const QString kFixturePassword = QStringLiteral("Geheim123");

// The member import's messages for protected workbooks.
inline const QString kWrongPasswordMessage = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
inline const QString kProtectedWorkbookMessage = QStringLiteral(
    "Die Datei ist passwortgeschützt. Bitte \"Passwortgeschützt\" aktivieren und das Passwort eingeben.");
inline const QString kUnreadableWorkbookMessage = QStringLiteral(
    "Die Datei kann nicht gelesen werden. Möglicherweise ist sie passwortgeschützt. Bitte \"Passwortgeschützt\" "
    "aktivieren und das Passwort eingeben.");

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(TAVREL_FIXTURES_DIR "/fileformats/") + name;
}

inline QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Bytes that look random but are the same on every run.
inline QByteArray patternedBytes(qsizetype size, quint32 seed = 7)
{
    QRandomGenerator generator(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(generator.generate() & 0xFF);
    return out;
}

// Salts and keys from a seeded generator, so files can be compared between runs.
class SeededRandomSource final : public crypto::RandomSource {
public:
    explicit SeededRandomSource(quint32 seed) : m_generator(seed) {}
    QByteArray bytes(qsizetype count) override
    {
        QByteArray out(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            out[i] = char(m_generator.generate() & 0xFF);
        return out;
    }

private:
    QRandomGenerator m_generator;
};

// Debian's tools run with the system Python, not whatever python3 is first on PATH.
inline const QString kSystemPython = QStringLiteral("/usr/bin/python3");
inline const QString kMsoffcryptoTool = QStringLiteral("/usr/bin/msoffcrypto-tool");

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

} // namespace tavrel::testing
