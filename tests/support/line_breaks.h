#pragma once

// Every kind of line break that the rule of one-line texts knows, each with the symbol
// a message shows for it: the cases of the tables that hold member numbers and names to
// one line on every way in.

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavrel::testing {

struct LineBreak {
    const char* name;
    QString text;  // the break itself
    QString shown; // as a message shows it
    int codes[2];  // its characters, for character references; 0 where there is no second
};

inline void PrintTo(const LineBreak& kind, std::ostream* os)
{
    *os << kind.name;
}

inline const QList<LineBreak>& lineBreaks()
{
    static const QList<LineBreak> kinds{
        {"LineFeed", QStringLiteral("\n"), QStringLiteral("\u240A"), {0x0A, 0}},
        {"CarriageReturn", QStringLiteral("\r"), QStringLiteral("\u240D"), {0x0D, 0}},
        {"CarriageReturnLineFeed", QStringLiteral("\r\n"), QStringLiteral("\u240D\u240A"), {0x0D, 0x0A}},
        {"VerticalTab", QStringLiteral("\v"), QStringLiteral("\u240B"), {0x0B, 0}},
        {"FormFeed", QStringLiteral("\f"), QStringLiteral("\u240C"), {0x0C, 0}},
        {"NextLine", QStringLiteral("\u0085"), QStringLiteral("\u2424"), {0x85, 0}},
        {"LineSeparator", QStringLiteral("\u2028"), QStringLiteral("\u2424"), {0x2028, 0}},
        {"ParagraphSeparator", QStringLiteral("\u2029"), QStringLiteral("\u2424"), {0x2029, 0}},
    };
    return kinds;
}

// The break as XML character references ("&#10;"), as a workbook cell may hold it.
inline QByteArray characterReferences(const LineBreak& kind)
{
    QByteArray out;
    for (const int code : kind.codes)
        if (code != 0)
            out += "&#" + QByteArray::number(code) + ';';
    return out;
}

// "1001", the break, "04": the member number of the cases, and as a message shows it.
inline QString numberWith(const LineBreak& kind)
{
    return QStringLiteral("1001") + kind.text + QStringLiteral("04");
}
inline QString shownNumberWith(const LineBreak& kind)
{
    return QStringLiteral("1001") + kind.shown + QStringLiteral("04");
}

// The reason every way in gives for the number: "Die Mitgliedsnummer „1001␊04“ darf
// keinen Zeilenumbruch enthalten."
inline QString memberNumberReason(const LineBreak& kind)
{
    return QStringLiteral("Die Mitgliedsnummer \u201E") + shownNumberWith(kind)
        + QStringLiteral("\u201C darf keinen Zeilenumbruch enthalten.");
}

// Names parameterised cases after their kind of break.
struct LineBreakName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

} // namespace tavrel::testing
