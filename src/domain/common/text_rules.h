#pragma once

// What a text must be before it is stored in a field, whoever writes it: a screen, a
// service or an import of another installation's data. No NUL character anywhere (the
// screens and files would show the text cut at it); no line break in a field of one
// line (names, positions, member numbers: their one-line fields and lists cannot show
// a second line), while notes and templates may have several lines; and no more
// characters than the field takes.

#include <QString>

#include <optional>

namespace tavrel {

enum class TextLines { one, several };

struct TextRule {
    // The field as the subject of a German sentence: "Der Feldname".
    QString subject;
    TextLines lines = TextLines::one;
    // The most characters the field takes; 0 when it has no limit of its own.
    int maxLength = 0;
};

// Why `text` may not be stored under the rule, as a German sentence ("Der Feldname
// darf keinen Zeilenumbruch enthalten."), or nothing.
std::optional<QString> textRuleProblem(const QString& text, const TextRule& rule);

// The free notes of a call, an audit, a strike leader or a delegate: several lines, no
// NUL, no limit of their own. Whoever stores notes holds them to it: a screen, a
// transfer, a configuration import.
TextRule notesRule();

// Throws an AppException with the problem of `text` under the rule; nothing for no text.
void requireTextRule(const std::optional<QString>& text, const TextRule& rule);

// The characters alone (NUL, line breaks), for fields that word their length limit in
// their own way.
std::optional<QString> textCharacterProblem(const QString& text, const QString& subject, TextLines lines);

// The rule of a member number, wherever one is stored or read: no NUL, no line break
// (the phone list, the committees and the configuration file hold it as one line).
TextRule memberNumberRule();
// Why the number breaks memberNumberRule, naming the number as a message shows it: "Die
// Mitgliedsnummer „1001␊04“ darf keinen Zeilenumbruch enthalten."
std::optional<QString> memberNumberProblem(const QString& number);
// Throws memberNumberProblem as an AppException: every service that stores a member
// number in a new row checks it, whichever way the number came.
void checkMemberNumber(const QString& number);

// The text as a message shows it: control characters (NUL, line breaks, tabs) as their
// visible symbols ("Team␀Nul", "Team␊Süd"), so that a message neither breaks nor ends
// at them.
QString visibleControlCharacters(const QString& text);

} // namespace tavrel
