#pragma once

// Inside the PDF writer: blocks laid out at a width become fragments of known height,
// which the pagination places on pages and divides where a page ends.

#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_writer.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace tavrel::pdf::detail {

struct ShapedText;

// Draws one page. Glyphs of one font and colour are gathered and handed to Qt as one
// run: each run Qt draws costs a whole text object in the file, and a table page holds
// thousands of cells. Shapes flush what was gathered first, so nothing is drawn out of
// order.
class PaintContext {
public:
    PaintContext(QPainter* painter, int page, std::vector<PlacedField>* fields, QStringList* texts,
                 std::vector<PlacedTable>* tables = nullptr)
        : m_painter(painter), m_page(page), m_fields(fields), m_texts(texts), m_tables(tables)
    {
    }
    ~PaintContext() { flush(); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    // The painter for anything but text.
    QPainter& shapes();
    void drawGlyphs(const QGlyphRun& run, QPointF offset, const QColor& colour);
    void flush();

    int page() const { return m_page; }
    // Fields outside the clip that is set (a shortened header) are left out.
    void placeField(const PlacedField& field);
    // Restricts drawing to `rect` until clearClip().
    void setClip(const QRectF& rect);
    void clearClip();
    // Null when nobody asked for the texts.
    QStringList* texts() const { return m_texts; }
    // Null when nobody asked where the tables went.
    std::vector<PlacedTable>* tables() const { return m_tables; }

private:
    struct Batch {
        QRawFont font;
        QColor colour;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QPainter* m_painter;
    int m_page;
    std::vector<PlacedField>* m_fields;
    QStringList* m_texts;
    std::vector<PlacedTable>* m_tables;
    std::vector<Batch> m_batches;
    std::optional<QRectF> m_clip;
};

class Frag;
struct ShapedText;
using FragPtr = std::shared_ptr<const Frag>;

struct Split {
    FragPtr head;
    FragPtr tail; // null when nothing is left
};

// A laid-out piece: its height is fixed, its width was given when it was laid out.
class Frag {
public:
    explicit Frag(double height) : m_height(height) {}
    virtual ~Frag() = default;

    double height() const { return m_height; }
    virtual void paint(PaintContext& context, QPointF topLeft) const = 0;
    // Divides the piece so that the head is at most `available` high. Without `force`
    // it refuses when no good break fits (a table row would be cut, say); with `force`
    // it cuts wherever it can. Null when it cannot be divided there at all.
    virtual std::optional<Split> split(double available, bool force) const;
    virtual bool isPageBreak() const { return false; }

private:
    double m_height;
};

// What a text, a cell or a column asks of the width it is set in, in points, from the
// least to the most.
struct WidthNeed {
    double keep = 0; // its widest date or number, which is never to be broken
    double part = 0; // the widest part of a word between its hyphens, slashes, points, "@",
                     // "_" and soft hyphens (with the hyphen one shows), where a word too
                     // wide for its line is broken
    double word = 0; // its widest word: set narrower, a word is broken
    double line = 0; // its widest line unbroken
};

// Fonts and the device whose resolution the measurements use (72 dpi: one unit is one
// point).
class LayoutContext {
public:
    LayoutContext(QPaintDevice* device, Theme theme);

    QPaintDevice* device() const { return m_device; }
    QFont font(const TextStyle& style);
    double sizeOf(const TextStyle& style) const;
    // Texts of one style shaped at one width, shared: lists repeat their cities,
    // companies and dates many times over.
    struct ShapeKey {
        quint64 font = 0;
        QRgb colour = 0;
        qint64 width = 0; // hundredths of a point
        int align = 0;
        bool wrap = false; // breaks its lines at the width
        QString text;
        bool operator==(const ShapeKey&) const = default;
    };
    std::shared_ptr<const ShapedText>& shapedText(const ShapeKey& key) { return m_shaped[key]; }
    quint64 fontKey(const TextStyle& style) const;

    // The font of a style as raw glyphs, and the height of one line of it, as Qt's
    // text layout measures them; for texts simple enough to be shaped without it.
    struct PlainFont {
        QRawFont raw;
        double ascent = 0;
        double lineHeight = 0;
    };
    const PlainFont& plainFont(const TextStyle& style);

    // What a text of one style needs, kept per document like the shaped texts.
    std::optional<WidthNeed>& textNeed(quint64 font, const QString& text) { return m_needs[{font, text}]; }

    // Called for every table row laid out; it may throw to stop the writing.
    void setRowCounter(std::function<void()> counter) { m_rowCounter = std::move(counter); }
    void countRow()
    {
        if (m_rowCounter)
            m_rowCounter();
    }

private:
    std::function<void()> m_rowCounter;
    QPaintDevice* m_device;
    Theme m_theme;
    QHash<quint64, QFont> m_fonts;
    QHash<ShapeKey, std::shared_ptr<const ShapedText>> m_shaped;
    QHash<quint64, PlainFont> m_plainFonts;
    QHash<std::pair<quint64, QString>, std::optional<WidthNeed>> m_needs;
};

size_t qHash(const LayoutContext::ShapeKey& key, size_t seed = 0);

FragPtr layoutBlock(const Block& block, double width, LayoutContext& context);
// The piece cut to at most `height`: divided between lines where it can be, and drawn
// clipped where it cannot.
FragPtr shortenTo(const FragPtr& frag, double height);
FragPtr layoutBlocks(const Blocks& blocks, double width, double spacing, LayoutContext& context);
// The width a block takes when nothing constrains it (the longest line of a text).
double naturalWidth(const Block& block, LayoutContext& context);
// What a block needs: its widest date or number, its widest word, its widest line.
WidthNeed widthNeed(const Block& block, LayoutContext& context);

// The widths of columns sized by their content, together `width`. When every cell
// fits on one line, each column gets its line and the room left over in proportion to
// it. When not, each gets its widest word, and the rest goes to the columns in
// proportion to how much more their lines need. When not even the words fit, the
// columns with the widest words give way first, down to the widest parts of their
// words, and then, when those do not fit either, down to their widest date or number;
// only when those do not fit are the columns shared in proportion to them.
std::vector<double> columnWidths(const std::vector<WidthNeed>& needs, double width);

// One page: its section's frame and the body pieces with their places.
struct PlacedFrag {
    FragPtr frag;
    double y = 0;
};

struct SectionLayout {
    const Section* section = nullptr;
    QSizeF pageSize;
    FragPtr header;
    double footerHeight = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
};

struct PageLayout {
    const SectionLayout* section = nullptr;
    std::vector<PlacedFrag> body;
};

QSizeF a4Points(Orientation orientation);
SectionLayout layoutSectionFrame(const Section& section, LayoutContext& context);
// Flows the section's body over as many pages as it needs.
std::vector<PageLayout> paginate(const SectionLayout& frame, LayoutContext& context);
// Lays out and paints one footer text at the given width.
void paintFooterText(const QString& text, const TextStyle& style, HAlign align, double width,
                     LayoutContext& context, PaintContext& paint, QPointF topLeft);
double footerLineHeight(const TextStyle& style, LayoutContext& context);

} // namespace tavrel::pdf::detail
