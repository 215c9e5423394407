#pragma once

// Builds small workbooks from hand-written parts, for cases no writer produces on
// request (missing r attributes, prefixed names, 1904 dates, undefined formats).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tavrel::testing {

// A ZIP of the given parts (name, content); stored or deflated.
QByteArray zipParts(const QList<std::pair<QString, QByteArray>>& parts, bool deflate = true);

// AES-256 protected ZIP of the parts, written by libzip.
QByteArray aesZipParts(const QList<std::pair<QString, QByteArray>>& parts, const QString& password);

struct WorkbookParts {
    // sheetData contents of each worksheet, in workbook order, with its name.
    QList<std::pair<QString, QByteArray>> sheets;
    QByteArray sharedStrings;    // the <si> items; none when empty
    QByteArray numFmts;          // <numFmt> elements
    QList<int> cellXfNumFmts{0}; // numFmtId of each cell style
    bool date1904 = false;
    bool withStyles = true;

    QList<std::pair<QString, QByteArray>> parts() const;
    QByteArray build() const { return zipParts(parts()); }
};

} // namespace tavrel::testing
