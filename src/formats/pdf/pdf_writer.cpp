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

namespace tavrel::pdf {

namespace {

QPageLayout::Orientation toQt(Orientation orientation)
{
    return orientation == Orientation::portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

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

} // namespace

QByteArray writePdf(const Document& document, LayoutReport* report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit of the painter is one point.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Tavrel"));
    writer.setTitle(document.title);
    const Orientation first = document.sections.empty() ? Orientation::portrait : document.sections.front().frame.orientation;
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), toQt(first), QMarginsF(0, 0, 0, 0)));

    detail::LayoutContext context(&writer, document.theme);
    std::vector<detail::SectionLayout> frames;
    frames.reserve(document.sections.size());
    std::vector<detail::PageLayout> pages;
    for (const Section& section : document.sections) {
        frames.push_back(detail::layoutSectionFrame(section, context));
        std::vector<detail::PageLayout> sectionPages = detail::paginate(frames.back(), context);
        pages.insert(pages.end(), sectionPages.begin(), sectionPages.end());
    }

    std::vector<PlacedField> fields;
    std::vector<QStringList> texts(pages.size());
    QPainter painter;
    if (!painter.begin(&writer))
        throw ExportException(QStringLiteral("Das PDF-Dokument konnte nicht erstellt werden."));
    const int pageCount = int(pages.size());
    Orientation current = first;
    for (int i = 0; i < pageCount; ++i) {
        const detail::SectionLayout& frame = *pages[std::size_t(i)].section;
        const Section& section = *frame.section;
        if (i > 0) {
            if (section.frame.orientation != current) {
                current = section.frame.orientation;
                writer.setPageOrientation(toQt(current));
            }
            writer.newPage();
        }
        detail::PaintContext paint(&painter, i, &fields, report ? &texts[std::size_t(i)] : nullptr);
        const QMarginsF& margins = section.frame.margins;
        frame.header->paint(paint, QPointF(margins.left(), margins.top()));
        for (const detail::PlacedFrag& placed : pages[std::size_t(i)].body)
            placed.frag->paint(paint, QPointF(margins.left(), placed.y));
        if (section.footer) {
            const Footer& footer = *section.footer;
            const double width = frame.pageSize.width() - margins.left() - margins.right();
            const QPointF at(margins.left(), frame.pageSize.height() - margins.bottom() - frame.footerHeight);
            if (footer.left)
                detail::paintFooterText(footer.left(i + 1, pageCount), footer.style, HAlign::left, width, context, paint, at);
            if (footer.right)
                detail::paintFooterText(footer.right(i + 1, pageCount), footer.style, HAlign::right, width, context, paint, at);
        }
    }
    if (!painter.end())
        throw ExportException(QStringLiteral("Das PDF-Dokument konnte nicht erstellt werden."));

    checkFieldNames(fields);
    QByteArray bytes = buffer.data();
    if (!fields.empty())
        bytes = addTextFields(bytes, fields, embeddedFonts().regularData);
    else if (document.needAppearances)
        bytes = enableNeedAppearances(bytes);

    if (report) {
        report->pageCount = std::max(pageCount, 1);
        report->pageTexts = std::move(texts);
        report->fields = std::move(fields);
    }
    return bytes;
}

} // namespace tavrel::pdf
