#pragma once

// Turns a described document into PDF bytes. Qt lays out and draws the pages (texts
// stay text, the fonts are embedded as subsets); PoDoFo then adds the form fields that
// Qt cannot write. Safe to call off the window's thread once the fonts are registered.

#include "formats/pdf/pdf_document.h"

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrel::pdf {

// Where a field ended up: its page (from 0) and its rectangle in points from the page's
// top-left corner.
struct PlacedField {
    TextField field;
    int page = 0;
    QRectF rect;
};

// Where a piece of a table ended up: its page (from 0), its rectangle in points from
// the page's top-left corner, the left edge of every column and the right edge of the
// last, in points from the page's left edge; by how many points its texts were set
// smaller than given and the sides of its text cells' padding narrower, so that its
// words fit; and the height of its header rows at its top.
struct PlacedTable {
    int page = 0;
    QRectF rect;
    std::vector<double> columnEdges;
    double textStep = 0;
    double paddingCut = 0;
    double headerHeight = 0;
};

// What the writer placed, for checks: the pages, the texts of each page in drawing
// order (the spans of a text joined), the fields and the tables, one entry for each
// page a table is on.
struct LayoutReport {
    int pageCount = 0;
    std::vector<QStringList> pageTexts;
    std::vector<PlacedField> fields;
    std::vector<PlacedTable> tables;
};

// How far the writer got, from 0 to 1, told now and then while it lays out and draws.
// It may throw to stop the writing; the exception reaches the caller of writePdf.
using WriteProgress = std::function<void(double fraction)>;

// Throws ExportException when the document cannot be written (a field name twice, a
// writer failure).
QByteArray writePdf(const Document& document, LayoutReport* report = nullptr, const WriteProgress& progress = {});
// The same for a document that is handed over: its parts are let go once laid out.
QByteArray writePdf(Document&& document, LayoutReport* report = nullptr, const WriteProgress& progress = {});

} // namespace tavrel::pdf
