#pragma once

// Inside the PDF writer: blocks laid out at a width become fragments of known height,
// which the pagination places on pages and divides where a page ends.

#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_writer.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace tavrel::pdf::detail {

struct PaintContext {
    QPainter* painter = nullptr;
    int page = 0;
    std::vector<PlacedField>* fields = nullptr;
    QStringList* texts = nullptr; // null when nobody asked for the texts
};

class Frag;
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

// Fonts and the device whose resolution the measurements use (72 dpi: one unit is one
// point).
class LayoutContext {
public:
    LayoutContext(QPaintDevice* device, Theme theme);

    QPaintDevice* device() const { return m_device; }
    QFont font(const TextStyle& style);
    double sizeOf(const TextStyle& style) const;

private:
    QPaintDevice* m_device;
    Theme m_theme;
    QHash<quint64, QFont> m_fonts;
};

FragPtr layoutBlock(const Block& block, double width, LayoutContext& context);
FragPtr layoutBlocks(const Blocks& blocks, double width, double spacing, LayoutContext& context);
// The width a block takes when nothing constrains it (the longest line of a text).
double naturalWidth(const Block& block, LayoutContext& context);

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
