/*
 * Builders for the document description of pdf_document.h that return new values and share no
 * state. The TextStyle methods copy the style and change one field, so calls chain from ofSize.
 * The free functions wrap a node into Block's variant, and the row and cell builders fill the
 * fields that the row and table layout read.
 */
#include "formats/pdf/pdf_document.h"

#include <utility>

namespace tavrel::pdf {

TextStyle TextStyle::ofSize(double points)
{
    // Every other field keeps its default (regular, black, not underlined), and a size of 0 takes
    // the theme's size.
    TextStyle style;
    style.size = points;
    return style;
}

TextStyle TextStyle::asBold() const
{
    TextStyle copy = *this;
    copy.bold = true;
    return copy;
}

TextStyle TextStyle::asItalic() const
{
    TextStyle copy = *this;
    copy.italic = true;
    return copy;
}

TextStyle TextStyle::asUnderlined() const
{
    TextStyle copy = *this;
    copy.underline = true;
    return copy;
}

TextStyle TextStyle::withColour(const QColor& colour) const
{
    TextStyle copy = *this;
    copy.colour = colour;
    return copy;
}

TextStyle TextStyle::withSize(double points) const
{
    TextStyle copy = *this;
    copy.size = points;
    return copy;
}

Block text(const QString& text, const TextStyle& style, HAlign align)
{
    return {Text{{Span{text, style}}, align}};
}

Block text(std::vector<Span> spans, HAlign align)
{
    return {Text{std::move(spans), align}};
}

Block spacer(double height)
{
    return {Spacer{height}};
}

Block rule(double thickness, const QColor& colour)
{
    return {Rule{thickness, colour}};
}

Block pageBreak()
{
    return {PageBreak{}};
}

Block field(TextField field, std::optional<double> width, double height)
{
    return {Field{std::move(field), width, height}};
}

Block box(Blocks content, const Edges& padding, double borderWidth, const QColor& borderColour,
          double cornerRadius, std::optional<QColor> fill)
{
    return {Box{std::move(content), padding, borderWidth, borderColour, cornerRadius, fill}};
}

Block column(Blocks children, double spacing)
{
    return {Column{std::move(children), spacing}};
}

Block row(std::vector<RowItem> items, VAlign align)
{
    return {Row{std::move(items), align}};
}

Block table(Table table)
{
    return {std::move(table)};
}

RowItem sizedByContent(Block block)
{
    // The amount goes unused for content sizing, because the row layout measures the block's
    // natural width instead.
    return {{std::move(block)}, RowItem::Sizing::content, 0};
}

RowItem fixedWidth(double width, Block block)
{
    return {{std::move(block)}, RowItem::Sizing::fixed, width};
}

RowItem share(double weight, Block block)
{
    return {{std::move(block)}, RowItem::Sizing::share, weight};
}

// Empty content means the row layout places nothing here but still advances by the width, like a
// fixed entry.
RowItem gap(double width)
{
    return {{}, RowItem::Sizing::fixed, width};
}

RowItem flexibleGap(double weight)
{
    return {{}, RowItem::Sizing::share, weight};
}

Cell cell(const QString& text, const TextStyle& style, HAlign align)
{
    // Empty content marks a text cell, whose span the table measures and lays out directly; the
    // unset padding and alignment fall back to the table's.
    return {{}, Span{text, style}, align, std::nullopt, std::nullopt, std::nullopt};
}

Cell cell(Blocks content)
{
    return {std::move(content), {}, HAlign::left, std::nullopt, std::nullopt, std::nullopt};
}

PageFrame PageFrame::a4Portrait(double margin)
{
    return {Orientation::portrait, QMarginsF(margin, margin, margin, margin)};
}

PageFrame PageFrame::a4Landscape(double margin)
{
    return {Orientation::landscape, QMarginsF(margin, margin, margin, margin)};
}

Footer Footer::texts(const QString& left, const QString& right, const TextStyle& style)
{
    Footer footer;
    // Each lambda captures its own copy of the string and ignores the page number and count, so
    // every page shows the same text.
    footer.left = [left](int, int) { return left; };
    footer.right = [right](int, int) { return right; };
    footer.style = style;
    return footer;
}

Section& Document::addSection(const PageFrame& frame)
{
    // The returned reference points into the vector, and the next addSection may move the section,
    // so fill it before adding another.
    sections.push_back(Section{frame, {}, std::nullopt, {}});
    return sections.back();
}

} // namespace tavrel::pdf
