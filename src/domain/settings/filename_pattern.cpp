#include "domain/settings/filename_pattern.h"

#include <QRegularExpression>

namespace tavrel {

namespace {

const QLatin1String kPatternHead("^(\\d{8})_(.+)");
const QLatin1String kNameGroup("(.+)");

// Undoes QRegularExpression::escape: a backslash makes the next character literal, and
// "\0" stands for the NUL character.
QString unescapedSuffix(QStringView escaped)
{
    QString plain;
    plain.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == u'\\' && i + 1 < escaped.size()) {
            ++i;
            plain += escaped[i] == u'0' ? QChar(QChar::Null) : escaped[i];
            continue;
        }
        plain += escaped[i];
    }
    return plain;
}

} // namespace

QString defaultFilenameSuffix()
{
    return QStringLiteral("_all");
}

QString filenamePatternForSuffix(const QString& suffix)
{
    return kPatternHead + QRegularExpression::escape(suffix) + QLatin1Char('$');
}

QString filenameSuffixOfPattern(const QString& pattern)
{
    if (!pattern.contains(QLatin1String("_(.+)")))
        return defaultFilenameSuffix();
    const qsizetype group = pattern.indexOf(kNameGroup);
    const QStringView rest = QStringView(pattern).sliced(group + kNameGroup.size());
    const qsizetype end = rest.lastIndexOf(u'$');
    if (end < 0)
        return defaultFilenameSuffix();
    // Only an ending that is escaped text through and through ("\." for a dot) is shown
    // unescaped; one that holds pattern syntax of its own ("\d+") is shown as stored,
    // since dropping its backslashes would show an ending the pattern does not read.
    const QStringView stored = rest.first(end);
    const QString plain = unescapedSuffix(stored);
    return QRegularExpression::escape(plain) == stored ? plain : stored.toString();
}

QString expectedFileName(const QString& pattern)
{
    return QStringLiteral("yyyymmdd_ogname") + filenameSuffixOfPattern(pattern) + QStringLiteral(".csv");
}

std::optional<QString> filenamePatternProblem(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return QStringLiteral("Das Dateinamen-Format „%1“ ist kein gültiger regulärer Ausdruck (Fehler an Stelle %2).")
            .arg(pattern)
            .arg(expression.patternErrorOffset() + 1);
    if (expression.captureCount() < 2)
        return QStringLiteral("Das Dateinamen-Format „%1“ braucht zwei Gruppen in Klammern: das Datum und den "
                              "Ortsgruppen-Namen.")
            .arg(pattern);
    return std::nullopt;
}

} // namespace tavrel
