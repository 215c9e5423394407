/*
 * Writes a document to PDF in two passes: every section's frame is laid out and its body paginated
 * first, then the pages are painted one after another into a QPdfWriter over an in-memory buffer.
 * Progress runs from 0 to kLayoutShare while table rows are counted during layout, and from there
 * towards 1 as pages are drawn. Painting gathers the form fields, and the per-page texts and the
 * tables only when a report is asked for. Field names are checked once the painter has ended, and
 * the fields are then added to the finished bytes.
 */
#include "formats/pdf/pdf_writer.h"

#include "core/exceptions.h"
#include "formats/pdf/pdf_fonts.h"
#include "formats/pdf/pdf_form_fields.h"
#include "formats/pdf/pdf_layout.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <algorithm>
#include <memory>

namespace tavrel::pdf {

namespace {

QPageLayout::Orientation qtOrientation(Orientation orientation)
{
    return orientation == Orientation::portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// Every name must be non-empty, hold no '.', and appear once across all pages; the first name that
// breaks a rule throws.
void checkFieldNames(const std::vector<PlacedField>& fields)
{
    QSet<QString> names;
    for (const PlacedField& placed : fields) {
        const QString& name = placed.field.name;
        if (name.isEmpty() || name.contains(QLatin1Char('.')))
            throw ExportException(QStringLiteral("Ungültiger Name eines Formularfelds: \u201E%1\u201C").arg(name));
        if (names.contains(name))
            throw ExportException(QStringLiteral("Formularfeld doppelt vergeben: \u201E%1\u201C").arg(name));
        names.insert(name);
    }
}

// The table rows of the bodies, which take most of the laying out.
qsizetype tableRows(const Blocks& blocks)
{
    qsizetype rows = 0;
    // Tables inside columns are counted recursively; any other block adds nothing to the total.
    for (const Block& block : blocks) {
        if (const auto* table = std::get_if<Table>(&block.node))
            rows += qsizetype(table->rows.size());
        else if (const auto* column = std::get_if<Column>(&block.node))
            rows += tableRows(column->children);
    }
    return rows;
}

// Laying out counts for the first 60 % of the way, drawing for the rest.
constexpr double kLayoutShare = 0.6;
// Progress is told once every this many counted rows, not for each row.
constexpr qsizetype kRowsPerReport = 256;

} // namespace

QByteArray writePdf(const Document& document, LayoutReport* report, const WriteProgress& progress)
{
    // The copy is handed to the overload that takes a document over, so the caller's document
    // keeps its body.
    return writePdf(Document(document), report, progress);
}

QByteArray writePdf(Document&& document, LayoutReport* report, const WriteProgress& progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit of the painter is one point.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Tavrel"));
    writer.setTitle(document.title);
    // The first page takes the first section's orientation, or portrait without sections; later
    // pages switch in the drawing loop.
    const Orientation first = document.sections.empty() ? Orientation::portrait : document.sections.front().frame.orientation;
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), qtOrientation(first), QMarginsF(0, 0, 0, 0)));

    detail::LayoutContext context(&writer, document.theme);
    if (progress) {
        qsizetype total = 0;
        for (const Section& section : document.sections)
            total += tableRows(section.body);
        // The count lives behind a shared pointer so that the lambda the context keeps updates one
        // counter; with 1000 rows in all, row 256 reports 0.6 × 256 / 1000 = 0.1536, and min keeps
        // the fraction at most kLayoutShare even if more rows are counted than were tallied.
        auto done = std::make_shared<qsizetype>(0);
        context.setRowCounter([done, total, progress] {
            if (++*done % kRowsPerReport == 0 && total > 0)
                progress(kLayoutShare * double(std::min(*done, total)) / double(total));
        });
        progress(0);
    }
    std::vector<detail::SectionLayout> frames;
    // Pages point at their SectionLayout, so the reservation keeps frames from reallocating and
    // leaving those pointers dangling.
    frames.reserve(document.sections.size());
    std::vector<detail::PageLayout> pages;
    for (Section& section : document.sections) {
        frames.push_back(detail::layoutSectionFrame(section, context));
        std::vector<detail::PageLayout> sectionPages = detail::paginate(frames.back(), context);
        pages.insert(pages.end(), sectionPages.begin(), sectionPages.end());
        // Laid out, the body's description is no longer needed: a long list keeps
        // only one of the two in memory while its pages are drawn.
        Blocks().swap(section.body);
    }

    std::vector<PlacedField> fields;
    std::vector<QStringList> texts(pages.size());
    std::vector<PlacedTable> tables;
    QPainter painter;
    if (!painter.begin(&writer))
        throw ExportException(QStringLiteral("Das PDF-Dokument konnte nicht erstellt werden."));
    const int pageCount = int(pages.size());
    Orientation current = first;
    for (int i = 0; i < pageCount; ++i) {
        const detail::SectionLayout& frame = *pages[std::size_t(i)].section;
        const Section& section = *frame.section;
        // The first page exists from the start; each later one has its orientation set before
        // newPage so that the new page takes it.
        if (i > 0) {
            if (section.frame.orientation != current) {
                current = section.frame.orientation;
                writer.setPageOrientation(qtOrientation(current));
            }
            writer.newPage();
        }
        if (progress)
            progress(kLayoutShare + (1 - kLayoutShare) * double(i) / double(pageCount));
        // One PaintContext per page: its destructor flushes the gathered glyphs at the end of the
        // iteration, before the next page is begun.
        detail::PaintContext paint(&painter, i, &fields, report ? &texts[std::size_t(i)] : nullptr,
                                   report ? &tables : nullptr);
        const QMarginsF& margins = section.frame.margins;
        frame.header->paint(paint, QPointF(margins.left(), margins.top()));
        for (const detail::PlacedFrag& placed : pages[std::size_t(i)].body)
            placed.frag->paint(paint, QPointF(margins.left(), placed.y));
        if (section.footer) {
            const Footer& footer = *section.footer;
            const double width = frame.pageSize.width() - margins.left() - margins.right();
            // The footer sits directly above the bottom margin; left and right texts share this
            // point and the full width, aligned to either side, with 1-based page numbers.
            const QPointF at(margins.left(), frame.pageSize.height() - margins.bottom() - frame.footerHeight);
            if (footer.left)
                detail::paintFooterText(footer.left(i + 1, pageCount), footer.style, HAlign::left, width, context, paint, at);
            if (footer.right)
                detail::paintFooterText(footer.right(i + 1, pageCount), footer.style, HAlign::right, width, context, paint, at);
        }
    }
    if (!painter.end())
        throw ExportException(QStringLiteral("Das PDF-Dokument konnte nicht erstellt werden."));

    // Fields are only known after painting, so their names are checked here, before any bytes are
    // returned.
    checkFieldNames(fields);
    QByteArray bytes = buffer.data();
    // With fields, addTextFields rewrites the bytes with the embedded fonts; only without fields
    // is the appearances flag set on its own.
    if (!fields.empty())
        bytes = addTextFields(bytes, fields, embeddedFonts());
    else if (document.needAppearances)
        bytes = enableNeedAppearances(bytes);

    if (report) {
        // A document without pages is reported as one page.
        report->pageCount = std::max(pageCount, 1);
        report->pageTexts = std::move(texts);
        report->fields = std::move(fields);
        report->tables = std::move(tables);
    }
    return bytes;
}

} // namespace tavrel::pdf
