/*
 * Checks a text against the rules of its field and turns a breach into a German sentence.
 * textCharacterProblem looks only at characters, textRuleProblem runs it first and then adds the
 * length limit, and requireTextRule and checkMemberNumber throw the problem as an AppException.
 * memberNumberProblem names the number inside its own message, passed through
 * visibleControlCharacters, so that the message itself holds no NUL and no line break.
 */
#include "domain/common/text_rules.h"

#include "core/exceptions.h"
#include "core/utils/german_text.h"

#include <algorithm>

namespace tavrel {

namespace {

// Every character that ends a line in Unicode text counts, not only newline and carriage return,
// so a one-line field refuses each of them.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> textCharacterProblem(const QString& text, const QString& subject, TextLines lines)
{
    // The NUL test comes first, so a text holding both a NUL and a line break reports the NUL.
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("%1 darf kein Nullzeichen (NUL) enthalten.").arg(subject);
    if (lines == TextLines::one && std::any_of(text.cbegin(), text.cend(), isLineBreak))
        return QStringLiteral("%1 darf keinen Zeilenumbruch enthalten.").arg(subject);
    return std::nullopt;
}

std::optional<QString> textRuleProblem(const QString& text, const TextRule& rule)
{
    if (std::optional<QString> problem = textCharacterProblem(text, rule.subject, rule.lines))
        return problem;
    // The length is QString::size, counted in UTF-16 units, so a character outside the basic plane
    // counts as two; a maxLength of 0 skips this test.
    if (rule.maxLength > 0 && text.size() > rule.maxLength)
        return QStringLiteral("%1 darf höchstens %2 Zeichen lang sein.").arg(rule.subject).arg(rule.maxLength);
    return std::nullopt;
}

TextRule notesRule()
{
    return {QStringLiteral("Die Notiz"), TextLines::several};
}

void requireTextRule(const std::optional<QString>& text, const TextRule& rule)
{
    if (!text)
        return;
    if (std::optional<QString> problem = textRuleProblem(*text, rule))
        throw AppException(*problem);
}

TextRule memberNumberRule()
{
    return {QStringLiteral("Die Mitgliedsnummer"), TextLines::one};
}

std::optional<QString> memberNumberProblem(const QString& number)
{
    TextRule rule = memberNumberRule();
    // The subject grows to name the number, so each problem sentence quotes it with its control
    // characters made visible.
    rule.subject += QLatin1Char(' ') + germanQuoted(visibleControlCharacters(number));
    return textRuleProblem(number, rule);
}

void checkMemberNumber(const QString& number)
{
    if (const std::optional<QString> problem = memberNumberProblem(number))
        throw AppException(*problem);
}

QString visibleControlCharacters(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t code = c.unicode();
        // Codes below 0x20 map one to one onto U+2400 to U+241F, so a tab (0x09) becomes U+2409
        // and a newline (0x0A) becomes ␊. Line breaks above that range (0x85, 0x2028, 0x2029) all
        // become ␤.
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code)); // the control pictures: ␀ … ␟
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421)); // ␡
        else if (isLineBreak(c))
            c = QChar(char16_t(0x2424)); // ␤
    }
    return shown;
}

} // namespace tavrel
