#pragma once

// How a PDF document describes itself to the PDF layer: sections of A4 pages, each with
// a header repeated on every page, an optional footer and a body that flows over as
// many pages as it needs. The body is a list of blocks: texts, spacers, rules, page
// breaks, form fields, boxes, columns, rows and tables. All measures are in points
// (1/72 inch); positions run from the top-left corner of the page.
//
//     pdf::Document doc{theme};
//     pdf::Section& s = doc.addSection(pdf::PageFrame::a4Landscape(2 * pdf::pointsPerCm));
//     s.header = {pdf::text("Mitgliederliste", pdf::TextStyle::ofSize(20).asBold()), pdf::rule()};
//     s.body.push_back(pdf::table(std::move(table)));
//     QByteArray bytes = pdf::writePdf(doc);

#include <QColor>
#include <QMarginsF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tavrel::pdf {

inline constexpr double pointsPerCm = 72.0 / 2.54;

enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

struct TextStyle {
    double size = 0; // points; 0 takes the theme's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;

    static TextStyle ofSize(double points);
    TextStyle asBold() const;
    TextStyle asItalic() const;
    TextStyle asUnderlined() const;
    TextStyle withColour(const QColor& colour) const;
    TextStyle withSize(double points) const;
};

// A run of text in one style.
struct Span {
    QString text;
    TextStyle style;
};

struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Edges all(double value) { return {value, value, value, value}; }
    static Edges symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
};

// A fillable text field of the form. Its text is drawn in Helvetica (the standard PDF
// font) unless its value holds letters Helvetica cannot show; then the embedded regular
// font serves.
struct TextField {
    QString name; // unique in the document, without "."
    QString value; // preset text; empty for none
    double fontSize = 10;
    int maxLength = 0; // 0: no limit
    bool multiLine = false;
};

struct Block;
using Blocks = std::vector<Block>;

// Text of one or more spans that wraps at the available width between its words;
// "\n" breaks a line. A soft hyphen (U+00AD) marks where a word wider than its line
// may break: unseen where the line does not break there, a hyphen at the line's end
// where it does.
struct Text {
    std::vector<Span> spans;
    HAlign align = HAlign::left;
};

struct Spacer {
    double height = 0;
};

// A horizontal line across the available width.
struct Rule {
    double thickness = 1;
    QColor colour = QColor(0xBD, 0xBD, 0xBD);
};

// Ends the page; the next block starts at the top of a new one.
struct PageBreak {
};

// A form field in the flow: as wide as given, or the whole available width.
struct Field {
    TextField field;
    std::optional<double> width;
    double height = 14;
};

// A frame around its content, with rounded corners when a radius is given.
struct Box {
    Blocks content;
    Edges padding;
    double borderWidth = 1;
    QColor borderColour = Qt::black;
    double cornerRadius = 0;
    std::optional<QColor> fill;
};

// Blocks one under the other.
struct Column {
    Blocks children;
    double spacing = 0;
};

// One entry of a row: its content (empty for a gap) and how wide it is.
struct RowItem {
    enum class Sizing { content, fixed, share };
    Blocks content;
    Sizing sizing = Sizing::content;
    double amount = 0; // points for fixed, weight for share
};

// Entries side by side on one line: entries sized by their content or fixed first, the
// rest of the width shared by weight. Inline form fields sit in rows between texts.
struct Row {
    std::vector<RowItem> items;
    VAlign align = VAlign::middle;
};

struct Cell {
    Blocks content; // empty for a cell of one text
    // The one text of a text cell, kept without blocks: a list has many thousands.
    Span text;
    HAlign textAlign = HAlign::left;
    std::optional<QColor> fill;
    std::optional<Edges> padding; // the table's padding when not given
    std::optional<VAlign> align; // the table's alignment when not given
};

struct TableRow {
    std::vector<Cell> cells;
    std::optional<QColor> fill;
    double minHeight = 0;
};

// A table across the available width. Column widths follow the weights; without
// weights they follow the content of the cells, measured in the document's fonts: no
// word is broken over two lines while the width holds every column's widest word.
// Where it does not, the texts of the text cells step down together, a point at a
// time, until it does or the smallest of them is 6 points; there the sides of the text
// cells' padding narrow, to no less than half, as far as it takes for every word to
// fit, or else every part of a word between its marks (hyphens, soft hyphens, slashes,
// points, "@"; an e-mail address breaks there), or as far as they go. Only then are
// words broken, the widest first and dates and numbers last (see
// detail::columnWidths). Cells of blocks keep
// their sizes and padding. Pages break only between rows, and the header rows are
// repeated at the top of every page the table continues on; a row higher than a whole
// page is the one exception, split between the lines of its cells.
struct Table {
    std::vector<double> columnWeights; // empty: widths from the content
    std::vector<TableRow> headerRows;
    std::vector<TableRow> rows;
    Edges cellPadding = Edges::all(4);
    double borderWidth = 0; // lines around every cell; 0 for none
    QColor borderColour = Qt::black;
    VAlign align = VAlign::top;
};

struct Block {
    std::variant<Text, Spacer, Rule, PageBreak, Field, Box, Column, Row, Table> node;
};

// Builders for the usual cases.
Block text(const QString& text, const TextStyle& style = {}, HAlign align = HAlign::left);
Block text(std::vector<Span> spans, HAlign align = HAlign::left);
Block spacer(double height);
Block rule(double thickness = 1, const QColor& colour = QColor(0xBD, 0xBD, 0xBD));
Block pageBreak();
Block field(TextField field, std::optional<double> width, double height);
Block box(Blocks content, const Edges& padding, double borderWidth, const QColor& borderColour,
          double cornerRadius = 0, std::optional<QColor> fill = std::nullopt);
Block column(Blocks children, double spacing = 0);
Block row(std::vector<RowItem> items, VAlign align = VAlign::middle);
Block table(Table table);

RowItem sizedByContent(Block block);
RowItem fixedWidth(double width, Block block);
RowItem share(double weight, Block block);
RowItem gap(double width);
RowItem flexibleGap(double weight = 1);

Cell cell(const QString& text, const TextStyle& style = {}, HAlign align = HAlign::left);
Cell cell(Blocks content);

enum class Orientation { portrait, landscape };

// An A4 page and the margins of its content.
struct PageFrame {
    Orientation orientation = Orientation::portrait;
    QMarginsF margins;

    static PageFrame a4Portrait(double margin);
    static PageFrame a4Landscape(double margin);
};

// One line at the bottom of every page, its texts at the two margins. The functions get
// the page's number and the number of pages of the whole document, both from 1.
struct Footer {
    std::function<QString(int page, int pageCount)> left;
    std::function<QString(int page, int pageCount)> right;
    TextStyle style;
    double spacing = 8; // between the body and the footer

    static Footer texts(const QString& left, const QString& right, const TextStyle& style);
};

// Pages that share frame, header and footer. A section starts on a new page.
struct Section {
    PageFrame frame;
    Blocks header;
    std::optional<Footer> footer;
    Blocks body;
};

// The fonts of the document's texts. An empty family takes the writer's default font.
struct Theme {
    QString fontFamily;
    double fontSize = 10;
};

struct Document {
    Theme theme;
    std::vector<Section> sections;
    QString title;
    // Tells viewers to draw the fields' appearance themselves; documents with fields
    // set it always.
    bool needAppearances = false;

    Section& addSection(const PageFrame& frame);
};

} // namespace tavrel::pdf
