#pragma once

// Reads workbooks (XLSX): the worksheets in workbook order, their cells with text,
// numbers, truth values and dates. A worksheet is streamed row by row, so memory
// stays proportional to the shared strings, not to the worksheet.

#include "core/exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The bytes are not a workbook package we can read.
class XlsxFormatException : public ImportException {
public:
    using ImportException::ImportException;
};

// The bytes are no ZIP package at all, or a damaged one: not a workbook, or one that
// was cut short.
class XlsxDamagedException : public XlsxFormatException {
public:
    using XlsxFormatException::XlsxFormatException;
};

// The bytes are a workbook package, but a part of it is damaged: XML that cannot be
// read (a text left open, a reference to no character), a worksheet the workbook names
// but does not hold, a cell no worksheet can have. Not a protected file: the message
// names the part and the damage, and every reader of workbooks shows it as it is.
class XlsxDamagedPartException : public XlsxDamagedException {
public:
    using XlsxDamagedException::XlsxDamagedException;
};

// The bytes are protected with a password: an Office document encrypted in a
// compound file, or a ZIP package whose parts are encrypted. The reader takes no
// password (the member import decrypts before it reads).
class XlsxPasswordProtectedException : public XlsxFormatException {
public:
    using XlsxFormatException::XlsxFormatException;
};

// A part of the workbook holds bytes that are not UTF-8, the only encoding its parts
// have; the message is the one every reader of files gives for such bytes.
class XlsxEncodingException : public XlsxFormatException {
public:
    using XlsxFormatException::XlsxFormatException;
};

// The workbook goes beyond one of the reader's limits, which keep a crafted file from
// costing minutes or gigabytes: what its parts unpack to, how many parts it has, how
// many cells, texts or formats. The message is the member import's; a reader of
// other workbooks words its own with describe().
class XlsxLimitException : public ImportException {
public:
    enum class Limit { Size, Parts };
    // `reason` names the limit, as in "zusammen mehr als 64 MB entpackt" or "mehr als
    // 20.000 Teile".
    XlsxLimitException(Limit limit, const QString& reason);
    Limit limit() const { return m_limit; }
    const QString& reason() const { return m_reason; }
    // "Die Datei ist zu groß für <intendedAs> (<reason>)." or, for the number of parts,
    // "Die Datei besteht aus zu vielen Teilen für <intendedAs> (<reason>)."; for
    // example with "eine Anrufliste".
    QString describe(const QString& intendedAs) const { return describe(m_limit, m_reason, intendedAs); }
    static QString describe(Limit limit, const QString& reason, const QString& intendedAs);

private:
    Limit m_limit;
    QString m_reason;
};

// A cell refers to a number format the workbook does not define.
class XlsxNumberFormatException : public ImportException {
public:
    using ImportException::ImportException;
};

enum class XlsxValueType {
    None,     // the cell exists but holds no value
    Text,
    Number,
    Boolean,
    DateTime, // a date, or a date with time
    Time,     // a time of day
    Error,    // an error value such as #N/A, kept as its text
};

// One cell's value, owning its text.
struct XlsxValue {
    XlsxValueType type = XlsxValueType::None;
    QString text;          // Text and Error
    double number = 0;     // Number, and Boolean as 0 or 1
    qint64 msecs = 0;      // DateTime: milliseconds since 1970-01-01 UTC; Time: of the day

    // The text form: the text; a whole number's digits; another number as a decimal
    // with a point; "true"/"false"; a date as 1980-05-17T00:00:00.000Z; a time as
    // 08:30:00; no value as an empty text.
    QString toText() const;
    bool operator==(const XlsxValue&) const = default;
};

// A cell as handed to a row callback; its text is valid during the callback only.
struct XlsxCellView {
    int column = 0; // from 0
    XlsxValueType type = XlsxValueType::None;
    double number = 0;
    qint64 msecs = 0;
    std::string_view utf8; // Text and Error

    XlsxValue toValue() const;
    QString toText() const { return toValue().toText(); }
    // The text form of toText() as UTF-8, appended to `out`: the bytes of a text or
    // an error value as the file holds them, the others in ASCII.
    void appendText(std::string& out) const;
};

struct XlsxRowView {
    int index = 0; // from 0: row 1 of the worksheet is index 0
    std::span<const XlsxCellView> cells; // in column order of the file
};

struct XlsxCell {
    int column = 0;
    XlsxValue value;
};

// A whole worksheet in memory: rows from row 1 up to the last row that has a cell.
class XlsxSheet {
public:
    QString name;
    int rowCount() const { return int(m_rows.size()); }
    // The width of the widest row.
    int columnCount() const { return m_columnCount; }
    // The row as a list of columnCount() cells, each absent or holding a value.
    std::vector<std::optional<XlsxValue>> row(int index) const;

private:
    friend class XlsxReader;
    std::vector<std::vector<XlsxCell>> m_rows;
    int m_columnCount = 0;
};

class XlsxReader {
public:
    // Reads the package's structure, shared strings and styles. Throws
    // XlsxFormatException (XlsxPasswordProtectedException for a protected file,
    // XlsxEncodingException for bytes that are not UTF-8, XlsxDamagedPartException for
    // a damaged part of a workbook package), or XlsxLimitException when the package
    // goes beyond a limit.
    explicit XlsxReader(QByteArray bytes);
    // The same with a smaller limit on what all parts together may unpack to, for
    // files that are only ever small: beyond it (or when one part alone states or
    // unpacks to more) the file is refused as too large.
    XlsxReader(QByteArray bytes, qint64 maxUnpackedBytes);
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    QStringList sheetNames() const;
    int sheetCount() const;
    bool uses1904Dates() const;

    // Streams the worksheet's rows that have cells, in file order; the callback
    // returns false to stop early. Throws as the constructor does, and
    // XlsxNumberFormatException for a cell whose number format is not defined.
    void readRows(int sheet, const std::function<bool(const XlsxRowView&)>& onRow) const;
    // The number of columns the worksheet states for itself (its dimension), read from
    // the start of the worksheet; 0 when it states none.
    int statedColumnCount(int sheet) const;
    XlsxSheet readSheet(int sheet) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tavrel
