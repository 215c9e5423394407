#pragma once

// The files of the delegation exchange as the delegate's and the officer's side read
// them, and the texts written from a call list: the JSON call list (version 1), the
// workbook "Anrufliste", the result file a delegate sends back, the saved state of the
// delegate's screen, and the names of these files.
//
// The readers take files from outside: each file is bounded (its size, how deep its
// JSON nests, how much its workbook unpacks to, how many members and notes it lists,
// how large the result file of its list could become), refused at the first thing too
// many while it is read, and every failure is an ImportException with a German
// message. Free of the database and of widgets, so the sanitizer fuzz test compiles
// them with the file formats alone.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "domain/delegation/call_list.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrel {

// The largest delegation file that is opened; a call list of 5,000 members takes
// about 2 MB as JSON.
inline constexpr qint64 kMaxDelegationFileBytes = 16LL << 20;
// What the parts of a delegation workbook may unpack to together.
inline constexpr qint64 kMaxDelegationWorkbookUnpackedBytes = 64LL << 20;
// The most members a call list may hold: more than the largest group has.
inline constexpr int kMaxCallListMembers = 50000;
// The most call notes one member and a whole list may bring: every call with notes
// gives one, and no member of a real list has been called a thousand times.
inline constexpr int kMaxCallNotesPerMember = 1000;
inline constexpr int kMaxCallListNotes = 250000;
// The longest text of a member (a name, a number, the address line, ...) and of the
// exporter's name, and the longest call note: a workbook cell holds no more.
inline constexpr int kMaxCallListTextLength = 1000;
inline constexpr int kMaxCallNoteLength = 32767;
// How deep a delegation JSON may nest (the files nest four levels).
inline constexpr int kMaxDelegationJsonDepth = 32;

// The file is not one the delegation import opens (not a call list, no data in it, too
// large, of the other data mode): the screen warns and keeps what it shows.
class CallListRefused : public ImportException {
public:
    using ImportException::ImportException;
};

// The delegate's kept call list cannot be read back (see readCallListState).
class CallListStateUnreadable : public ImportException {
public:
    using ImportException::ImportException;
};

// The text of the refusal of a file that is no delegation file.
QString invalidDelegationFileText();

// The JSON text decoded, when it is an object whose "version" is the number 1;
// nothing otherwise (not JSON, nested too deep, not an object, another version, the
// text "1"). Never fails.
std::optional<nlohmann::json> parseDelegationJson(const QByteArray& utf8);

// A JSON call list of version 1 or a result file. Throws CallListRefused for a file
// that is no delegation file or holds more than a call list can, ImportException for
// one that is damaged (not UTF-8, a key twice, no "members" list, no "delegate" object,
// a value of the wrong type, a member without member number or with one that breaks
// memberNumberProblem, a NUL in a text, an unknown "dataMode"). `checkpoint` is called
// now and then and may throw to stop.
CallList readCallListJson(const QByteArray& bytes, const std::function<void()>& checkpoint = {});
// The headers of the workbook "Anrufliste", column A to P.
const QStringList& callListWorkbookHeaders();
// The workbook "Anrufliste": its first worksheet, one member per row after the header
// row, by column position; blank rows are skipped. The header row must name the
// columns of a call list (in any letter case), so that another table is not taken
// for one. Throws CallListRefused without worksheets, without those columns, without
// data rows or beyond what a call list holds, ImportException for a damaged workbook
// (or a data row without member number, or with one that breaks memberNumberProblem).
CallList readCallListWorkbook(const QByteArray& bytes, const std::function<void()>& checkpoint = {});
// A file as chosen: a workbook when its name ends with ".xlsx", else JSON; an empty or
// too large file is refused. The data mode comes from the file, else from its name.
CallList readCallListFile(const QString& fileName, const QByteArray& bytes,
                          const std::function<void()>& checkpoint = {});
// The bytes of the file at `path`, refused (CallListRefused) beyond
// kMaxDelegationFileBytes before anything is read.
QByteArray readDelegationFile(const QString& path);

// The call notes of one member in one workbook cell, joined by "; " as the election
// unit's program reads them; and back. A note may itself hold "; " and line breaks:
// every note written by the program starts with the call's date and time
// ("05.03.2025 14:30: "), so the cell is cut only where "; " stands before such a time.
// A cell without any such place is cut where a line starts with one, as earlier
// versions wrote one note a line (a single note cut so loses nothing: the transfer
// joins notes by line breaks).
QString callNotesCell(const QStringList& notes);
QStringList splitCallNotesCell(const QString& cell);

// The saved state of the delegate's screen (compact JSON), and back. A text that is no
// such state (damaged, or of an earlier version that kept what the readers now refuse)
// throws CallListStateUnreadable with the German reason. The result file's bound is not
// applied to a kept list: it is shown whatever it holds, and its result file is bounded
// when it is written.
QString callListStateJson(const CallList& list);
CallList readCallListState(const QString& text);

// The result file a delegate sends back: every member with its marks, in the form of
// the saved state, with "version" 1 and the list's data mode so that the officer's
// delegation import reads it like a call list; `written` is the moment of writing.
// Refused (CallListRefused) when it would be larger than kMaxDelegationFileBytes, which
// only a kept list of an earlier version can reach.
QByteArray resultFileBytes(const CallList& list, const QDateTime& written);
// The size of the list's result file as it is marked now. The readers refuse a list
// whose result file could grow beyond kMaxDelegationFileBytes with the marks the
// delegate can still set.
qint64 resultFileSize(const CallList& list);

// A local time as the exchange files write it: "2025-03-05T14:30:00.000".
QString isoLocalTimeText(const QDateTime& time);
// A local time as the screens show it: "05.03.2025 14:30".
QString callTimeText(const QDateTime& time);

// A name as part of a file name: every character but A-Z, a-z, 0-9, "_" and "-"
// becomes "_", one for one.
QString fileNamePart(const QString& name);
// "delegation_og_Team_S_d_2_20250305.json" (the election unit: "delegation_wb_…").
QString delegationFileName(DataMode mode, const QString& delegateName, const QDate& day, const QString& extension);
// "ergebnis_<name>_20250305.json"; "delegation" stands for a list without name.
QString resultFileName(const std::optional<QString>& delegateName, const QDate& day);
// The data mode a delegation file's name tells ("delegation_og_…", "delegation_wb_…").
std::optional<DataMode> dataModeOfFileName(const QString& fileName);
// "OG-Liste" or "WB-Liste".
QString dataModeListName(DataMode mode);

} // namespace tavrel
