// The PDF form module: PoDoFo and the image and font libraries it brings are loaded
// with it, on the first document with form fields, not when the program starts.

#include "core/exceptions.h"
#include "formats/pdf/form_field_writer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <podofo/podofo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

using namespace PoDoFo;

namespace tavrel::pdf {

namespace {

// Annotation flag 4 is Print in the PDF annotation flags, so the field is printed; 4096 is the
// Multiline bit of a text field's Ff entry.
constexpr long printFlag = 4;
constexpr long multiLineFlag = 4096;

// Windows-1252 in the range 0x80 to 0x9F; 0 where the code page has no letter.
constexpr char16_t winAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Printable ASCII and 0xA0 to 0xFF keep their value as the byte; other letters are looked up in
// the table, where index i stands for byte 0x80 + i, so an entry at index 3 gives 0x83. Zero
// entries are skipped, and control characters and 0x7F get nothing.
std::optional<char> winAnsiByte(char16_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (winAnsiHigh[i] != 0 && winAnsiHigh[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

// Whether Helvetica with the Windows-1252 ("WinAnsi") encoding can show the text.
bool fitsWinAnsi(const QString& text)
{
    // Newline, carriage return and tab are passed over because the appearance code turns them into
    // line breaks or blanks; empty text fits.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t')
            continue;
        if (!winAnsiByte(u))
            return false;
    }
    return true;
}

void quietPodofo()
{
    // Once per process, even with several threads writing forms.
    static std::once_flag once;
    std::call_once(once, [] {
        PdfError::EnableLogging(false);
        PdfError::EnableDebug(false);
    });
}

ExportException failure(const char* what)
{
    // Builds the exception; callers throw it, and addFields also uses it for PoDoFo's own errors.
    return ExportException(QStringLiteral("Das PDF-Formular konnte nicht geschrieben werden (%1).")
                               .arg(QString::fromLatin1(what)));
}

// The whole text: a NUL inside it is kept, not taken for its end.
PdfString textString(const QString& text)
{
    // Only ASCII without NUL goes through the single-byte constructor; anything else, a NUL
    // included, goes through the UTF-8 constructor with an explicit byte count.
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() < 0x80 && c.unicode() != 0;
    if (plain)
        return PdfString(text.toLatin1().toStdString());
    const QByteArray utf8 = text.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(utf8.constData()), pdf_long(utf8.size()));
}

// What an appearance draws of a value: no control characters (a NUL, say), which no
// font can show; tabs become blanks. Line breaks stay for multi-line fields.
QString drawableText(const QString& value)
{
    QString text;
    text.reserve(value.size());
    // A tab between a and b followed by a NUL becomes "a b"; carriage returns are kept here and
    // handled by the callers.
    for (QChar c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            text += c;
        else if (c == QLatin1Char('\t'))
            text += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            text += c;
    }
    return text;
}

QByteArray hexString(const char* data, std::size_t size)
{
    // Upper-case hex in angle brackets: bytes 0x41 0x9A give <419A>.
    return '<' + QByteArray(data, qsizetype(size)).toHex().toUpper() + '>';
}

// Up to two decimals, without trailing zeros: "7", "7.5", "12.25".
QByteArray pdfNumber(double value)
{
    // 7.0 prints as "7.00", loses its zeros and the point and becomes "7"; -0.001 rounds to
    // "-0.00", ends as "-0" and is replaced by "0".
    QByteArray text = QByteArray::number(value, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

class LoadedPdf {
public:
    // Loads the whole PDF; a PdfError from here reaches the catch blocks of addFields and
    // needAppearances.
    explicit LoadedPdf(const QByteArray& pdf) { m_doc.LoadFromBuffer(pdf.constData(), long(pdf.size())); }

    PdfMemDocument& doc() { return m_doc; }

    PdfObject* acroForm()
    {
        // Creates an empty form dictionary and links it from the catalog when the document has
        // none, so the caller always gets an object to add keys to.
        PdfObject* catalog = m_doc.GetCatalog();
        PdfObject* form = catalog->GetIndirectKey(PdfName("AcroForm"));
        if (!form) {
            form = m_doc.GetObjects().CreateObject(PdfDictionary());
            catalog->GetDictionary().AddKey(PdfName("AcroForm"), form->Reference());
        }
        return form;
    }

    QByteArray bytes()
    {
        PdfRefCountedBuffer buffer;
        PdfOutputDevice device(&buffer);
        m_doc.Write(&device);
        // The length comes from the device, since the buffer may hold more room than was written.
        return QByteArray(buffer.GetBuffer(), qsizetype(device.GetLength()));
    }

private:
    PdfMemDocument m_doc;
};

// A ToUnicode map from glyph to character for a whole font, so that viewers that redraw
// a field can find the glyphs of what the user types (PoDoFo's own map is not usable).
QByteArray toUnicodeMap(const QByteArray& fontData)
{
    QRawFont raw;
    raw.loadFromData(fontData, 10, QFont::PreferNoHinting);
    QList<QPair<quint32, char16_t>> pairs;
    QSet<quint32> seen;
    // Walks the Basic Multilingual Plane from the blank upwards, skipping surrogates. A glyph is
    // listed once, with the lowest code point that reaches it; glyph 0, the missing glyph, is left
    // out.
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c < 0xE000) || !raw.supportsCharacter(c))
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(char16_t(c))));
        if (glyphs.isEmpty() || glyphs.first() == 0 || seen.contains(glyphs.first()))
            continue;
        seen.insert(glyphs.first());
        pairs.append({glyphs.first(), char16_t(c)});
    }
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Entries go out in blocks of at most 100, the limit of a beginbfchar section: 250 pairs give
    // blocks of 100, 100 and 50. Both sides are four hex digits, so glyph 0x41 for U+0041 is
    // written <0041> <0041>.
    for (qsizetype i = 0; i < pairs.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, pairs.size() - i);
        map += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype j = i; j < i + n; ++j)
            map += '<' + QByteArray::number(pairs[j].first, 16).rightJustified(4, '0').toUpper() + "> <"
                + QByteArray::number(quint32(pairs[j].second), 16).rightJustified(4, '0').toUpper() + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// A font a field can name in its default appearance and draw its value with.
struct FieldFont {
    // With its leading slash, as the default appearance names it; the resource key drops the
    // slash.
    QByteArray resourceName;
    PdfFont* font = nullptr;
    std::function<QByteArray(const QString&)> encode; // the text as a PDF hex string

    // Adds the widths of the single UTF-16 units at the given size. It sets the size on the font's
    // metrics object, which appearanceStream also sets before its own reads.
    double width(const QString& text, double size) const
    {
        PdfFontMetrics* metrics = font->GetFontMetrics2();
        metrics->SetFontSize(float(size));
        double total = 0;
        for (QChar c : text)
            total += metrics->UnicodeCharWidth(c.unicode());
        return total;
    }
};

// Greedy wrapping: CRLF becomes one break, each paragraph is split at single blanks and words are
// added while the line stays within width. A word wider than width stands alone unbroken, and an
// empty paragraph yields an empty line; if "aa bb" measures 60 against a width of 50, "aa" and
// "bb" get a line each.
QStringList wrapLines(const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && measure(candidate) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

// The field's own appearance: its value in its font, clipped to the field.
QByteArray appearanceStream(const TextField& field, const FieldFont& font, double width, double height)
{
    PdfFontMetrics* metrics = font.font->GetFontMetrics2();
    metrics->SetFontSize(float(field.fontSize));
    double ascent = metrics->GetAscent();
    double descent = std::abs(metrics->GetDescent());
    // Metrics that are missing or implausible are replaced by shares of the font size: at size 10,
    // an ascent of 0 becomes 7.5 and a descent above 10 becomes 2.5.
    if (ascent <= 0 || ascent > field.fontSize * 1.5)
        ascent = field.fontSize * 0.75;
    if (descent > field.fontSize)
        descent = field.fontSize * 0.25;

    QStringList lines;
    double baseline = 0;
    const double leading = field.fontSize * 1.15;
    const QString value = drawableText(field.value);
    if (field.multiLine) {
        // Two points of padding on each side leave width - 4 for the text, and the first baseline
        // sits two points below the top less the ascent.
        lines = wrapLines(value, width - 4, [&](const QString& t) { return font.width(t, field.fontSize); });
        baseline = height - 2 - ascent;
    } else {
        QString single = value;
        single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << single;
        // Centres the ascent-plus-descent box: height 20, ascent 7.5 and descent 2.5 give (20 -
        // 10) / 2 + 2.5 = 7.5.
        baseline = (height - ascent - descent) / 2 + descent;
    }
    // Marked as /Tx content, the state is saved, drawing is clipped to a rectangle one point
    // inside the field, and the text starts two points from the left in black.
    QByteArray content = "/Tx BMC\nq\n1 1 " + pdfNumber(width - 2) + ' ' + pdfNumber(height - 2) + " re W n\nBT\n"
        + font.resourceName + ' ' + pdfNumber(field.fontSize) + " Tf\n0 g\n2 " + pdfNumber(baseline) + " Td\n";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each further line moves down by the leading of 1.15 times the font size.
        if (i > 0)
            content += "0 " + pdfNumber(-leading) + " Td\n";
        content += font.encode(lines[i]) + " Tj\n";
    }
    content += "ET\nQ\nEMC\n";
    return content;
}

// Whether the font can show every letter the appearance draws of the value.
bool coversText(const QRawFont& font, const QString& value)
{
    const QString text = drawableText(value);
    // A surrogate pair is joined into one code point before the lookup, and blanks and line breaks
    // need no glyph. Without font data the raw font is invalid, so any visible letter makes this
    // false.
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (c == U'\n' || c == U'\r' || QChar::isSpace(c))
            continue;
        if (!font.isValid() || !font.supportsCharacter(c))
            return false;
    }
    return true;
}

// Values the embedded font cannot show, drawn by Qt the way the document's texts are
// (Qt finds a font for each letter and shapes Arabic and Hebrew): one page per field,
// as large as the field, each page then taken in as the field's appearance.
QByteArray drawnAppearances(const std::vector<const PlacedField*>& fields, const QString& family)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one point, so the fields' point sizes carry over.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Tavrel"));
    QPainter painter;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TextField& field = fields[i]->field;
        const QSizeF size = fields[i]->rect.size();
        // Page sizes are rounded up to whole points with no margins; addFields relies on this
        // rounding when it sets the box.
        const QPageSize pageSize(QSizeF(std::ceil(size.width()), std::ceil(size.height())), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // The layout is set before begin for the first page and before newPage for each later one,
        // so page i belongs to fields[i].
        if (i == 0) {
            if (!painter.begin(&writer))
                throw failure("Qt");
        } else {
            writer.newPage();
        }
        QFont font;
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSizeF(field.fontSize);
        font.setHintingPreference(QFont::PreferNoHinting);
        QString text = drawableText(field.value);
        if (!field.multiLine)
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // CRLF is joined first so it gives one break; QTextLayout breaks lines at
        // QChar::LineSeparator.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font, &writer);
        QTextOption option;
        option.setWrapMode(field.multiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is kept at least 1 point even for fields narrower than the four points of
            // padding.
            line.setLineWidth(std::max(1.0, size.width() - 4));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        // As the streams of the other fields: two points in, one line centred or the
        // lines from the top.
        const double top = field.multiLine ? 2 : (size.height() - y) / 2;
        painter.save();
        // Clipped one point inside the border, as the stream appearances are.
        painter.setClipRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(2, top));
        painter.restore();
    }
    // Ending the painter finishes the PDF in the buffer.
    if (!painter.end())
        throw failure("Qt");
    return buffer.data();
}

void appendTo(PdfObject* owner, const char* key, const PdfReference& reference)
{
    // A reference is followed, so entries are added to an existing array wherever it lies; a
    // missing or non-array value is replaced by a new direct array.
    PdfObject* array = owner->GetIndirectKey(PdfName(key));
    if (!array || !array->IsArray()) {
        owner->GetDictionary().AddKey(PdfName(key), PdfArray());
        array = owner->GetDictionary().GetKey(PdfName(key));
    }
    array->GetArray().push_back(PdfObject(reference));
}

// Adds the fields as pdf_form_fields.h describes; PoDoFo opens the finished document,
// adds them and writes it anew.
QByteArray addFields(const QByteArray& pdf, const std::vector<PlacedField>& fields, const FontSet& fontSet)
{
    const QByteArray& fallbackFont = fontSet.regularData;
    QRawFont regular;
    // Without font data the raw font stays invalid, and coversText then sends every value beyond
    // WinAnsi to Qt.
    if (!fallbackFont.isEmpty())
        regular.loadFromData(fallbackFont, 10, QFont::PreferNoHinting);
    quietPodofo();
    try {
        LoadedPdf document(pdf);
        PdfMemDocument& doc = document.doc();
        PdfObject* form = document.acroForm();

        // The standard Helvetica, not embedded, with the WinAnsi encoding that fitsWinAnsi tests
        // against.
        PdfFont* helvetica = doc.CreateFont("Helvetica", false, false, false,
                                            PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                            PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        if (!helvetica)
            throw failure("Helvetica");
        // Letters without a WinAnsi byte become '?'.
        const FieldFont helv{"/Helv", helvetica, [](const QString& text) {
                                 QByteArray bytes;
                                 for (QChar c : text)
                                     bytes += winAnsiByte(c.unicode()).value_or('?');
                                 return hexString(bytes.constData(), std::size_t(bytes.size()));
                             }};
        PdfDictionary fonts;
        // Fonts the form already lists are kept, and Helv is added to them.
        if (PdfObject* dr = form->GetIndirectKey(PdfName("DR")); dr && dr->IsDictionary())
            if (PdfObject* existing = dr->GetIndirectKey(PdfName("Font")); existing && existing->IsDictionary())
                fonts = existing->GetDictionary();
        fonts.AddKey(PdfName("Helv"), helvetica->GetObject()->Reference());

        // Embedded on first need only: a whole TrueType font is large.
        FT_Library library = doc.GetFontLibrary();
        std::unique_ptr<PdfFont> fallback;
        std::optional<FieldFont> robo;
        // Builds the embedded font at most once, on the first value beyond WinAnsi, and remembers
        // it in robo. It returns null without font data or when PoDoFo gives no font; the field
        // then names Helv in its default appearance.
        auto fallbackFieldFont = [&]() -> const FieldFont* {
            if (robo)
                return &*robo;
            if (fallbackFont.isEmpty())
                return nullptr;
            auto* metrics = new PdfFontMetricsFreetype(&library, fallbackFont.constData(),
                                                       unsigned(fallbackFont.size()), false);
            fallback.reset(PdfFontFactory::CreateFontObject(metrics, ePdfFont_Embedded,
                                                            PdfEncodingFactory::GlobalIdentityEncodingInstance(),
                                                            &doc.GetObjects()));
            if (!fallback)
                return nullptr;
            // The map PoDoFo made is overwritten with one built from the font file.
            if (PdfObject* map = fallback->GetObject()->GetIndirectKey(PdfName("ToUnicode"))) {
                const QByteArray cmap = toUnicodeMap(fallbackFont);
                map->GetStream()->Set(cmap.constData(), cmap.size());
            }
            PdfFont* font = fallback.get();
            // Text is converted through the font's identity encoding to its glyph codes and
            // written as hex.
            robo = FieldFont{"/Robo", font, [font](const QString& text) {
                                 const QByteArray utf8 = text.toUtf8();
                                 const PdfRefCountedBuffer encoded = font->GetEncoding()->ConvertToEncoding(
                                     PdfString(reinterpret_cast<const pdf_utf8*>(utf8.constData())), font);
                                 return hexString(encoded.GetBuffer(), encoded.GetSize());
                             }};
            // Listed in the form's font resources only once it exists.
            fonts.AddKey(PdfName("Robo"), font->GetObject()->Reference());
            return &*robo;
        };

        // Values beyond the embedded font get their appearance from Qt, all in one
        // document whose objects are taken in once.
        std::vector<const PlacedField*> drawnByQt;
        // Only non-empty values that neither WinAnsi nor the embedded font can show go to Qt, in
        // the order of fields, which the loop below follows to pair them with pages.
        for (const PlacedField& placed : fields)
            if (!placed.field.value.isEmpty() && !fitsWinAnsi(drawableText(placed.field.value))
                && !coversText(regular, placed.field.value))
                drawnByQt.push_back(&placed);
        PdfMemDocument qtDrawn;
        unsigned qtObjectOffset = 0;
        if (!drawnByQt.empty()) {
            const QByteArray drawn = drawnAppearances(drawnByQt, fontSet.family);
            qtDrawn.LoadFromBuffer(drawn.constData(), long(drawn.size()));
            // Taken before Append, from the objects and free object numbers already in doc;
            // FillXObjectFromPage gets it to find the appended copies of the page's objects.
            qtObjectOffset = unsigned(doc.GetObjects().GetSize() + doc.GetObjects().GetFreeObjects().size());
            doc.Append(qtDrawn, false);
        }
        std::size_t nextDrawn = 0;

        for (const PlacedField& placed : fields) {
            const TextField& field = placed.field;
            PdfPage* page = doc.GetPage(placed.page);
            if (!page)
                throw failure("Seite fehlt");
            const PdfRect media = page->GetMediaBox();
            const double left = media.GetLeft() + placed.rect.left();
            // Field rectangles run from the page's top left with y downward, PDF from the bottom
            // left: on an 842-point media box from 0, a rect from y 100 to 120 gives bottom 722
            // and top 742.
            const double bottom = media.GetBottom() + media.GetHeight() - placed.rect.bottom();
            const double width = placed.rect.width();
            const double height = placed.rect.height();

            const FieldFont* font = &helv;
            // Helv for values WinAnsi can show, else the embedded font if there is one; named
            // falls back to Helv so the default appearance always names a font.
            if (!fitsWinAnsi(drawableText(field.value)))
                font = fallbackFieldFont();
            const FieldFont& named = font ? *font : helv;

            PdfObject* widget = doc.GetObjects().CreateObject("Annot");
            PdfDictionary& d = widget->GetDictionary();
            d.AddKey(PdfName("Subtype"), PdfName("Widget"));
            d.AddKey(PdfName("FT"), PdfName("Tx"));
            d.AddKey(PdfName("T"), textString(field.name));
            PdfArray rect;
            rect.push_back(PdfObject(left));
            rect.push_back(PdfObject(bottom));
            rect.push_back(PdfObject(left + width));
            rect.push_back(PdfObject(bottom + height));
            d.AddKey(PdfName("Rect"), rect);
            d.AddKey(PdfName("F"), PdfObject(pdf_int64(printFlag)));
            d.AddKey(PdfName("P"), page->GetObject()->Reference());
            // For example "/Helv 11 Tf 0 g": font, size and black.
            d.AddKey(PdfName("DA"), PdfString((named.resourceName + ' ' + pdfNumber(field.fontSize) + " Tf 0 g").toStdString()));
            if (field.multiLine)
                d.AddKey(PdfName("Ff"), PdfObject(pdf_int64(multiLineFlag)));
            if (field.maxLength > 0)
                d.AddKey(PdfName("MaxLen"), PdfObject(pdf_int64(field.maxLength)));
            // An empty value gets neither V nor AP; NeedAppearances, set below, leaves its look to
            // the viewer.
            if (!field.value.isEmpty()) {
                d.AddKey(PdfName("V"), textString(field.value));
                // Fields drawn by Qt are met in the same order as drawnByQt, so comparing the
                // pointer finds the next one and its page number.
                if (nextDrawn < drawnByQt.size() && drawnByQt[nextDrawn] == &placed) {
                    PdfXObject appearance(PdfRect(0, 0, width, height), &doc);
                    doc.FillXObjectFromPage(&appearance, qtDrawn.GetPage(int(nextDrawn)), false, qtObjectOffset);
                    // The page is whole points high and drawn from its top: the box is
                    // the field's part of it, so the appearance is not scaled.
                    const double pageHeight = std::ceil(height);
                    // For a field 20.4 points high the page is 21 high and the box runs from 0.6
                    // to 21.
                    PdfArray box;
                    box.push_back(PdfObject(0.0));
                    box.push_back(PdfObject(pageHeight - height));
                    box.push_back(PdfObject(width));
                    box.push_back(PdfObject(pageHeight));
                    appearance.GetObject()->GetDictionary().AddKey(PdfName("BBox"), box);
                    PdfDictionary states;
                    states.AddKey(PdfName("N"), appearance.GetObject()->Reference());
                    d.AddKey(PdfName("AP"), states);
                    ++nextDrawn;
                } else if (font) {
                    PdfObject* appearance = doc.GetObjects().CreateObject("XObject");
                    PdfDictionary& a = appearance->GetDictionary();
                    a.AddKey(PdfName("Subtype"), PdfName("Form"));
                    PdfArray box;
                    box.push_back(PdfObject(0.0));
                    box.push_back(PdfObject(0.0));
                    box.push_back(PdfObject(width));
                    box.push_back(PdfObject(height));
                    a.AddKey(PdfName("BBox"), box);
                    PdfDictionary resourceFonts;
                    // The resource key is the name without its slash, "Robo" for "/Robo".
                    resourceFonts.AddKey(PdfName(font->resourceName.mid(1).toStdString()),
                                         font->font->GetObject()->Reference());
                    PdfDictionary resources;
                    resources.AddKey(PdfName("Font"), resourceFonts);
                    a.AddKey(PdfName("Resources"), resources);
                    const QByteArray content = appearanceStream(field, *font, width, height);
                    appearance->GetStream()->Set(content.constData(), content.size());
                    PdfDictionary states;
                    states.AddKey(PdfName("N"), appearance->Reference());
                    d.AddKey(PdfName("AP"), states);
                }
            }
            // The widget is also the field: it is listed in the page's annotations and in the
            // form's fields.
            appendTo(page->GetObject(), "Annots", widget->Reference());
            appendTo(form, "Fields", widget->Reference());
        }
        // A form with no fields still gets an empty Fields array.
        if (!form->GetDictionary().HasKey(PdfName("Fields")))
            form->GetDictionary().AddKey(PdfName("Fields"), PdfArray());

        PdfDictionary resources;
        // Other resources of an existing DR are kept; its Font entry is replaced by the merged
        // fonts.
        if (PdfObject* dr = form->GetIndirectKey(PdfName("DR")); dr && dr->IsDictionary())
            resources = dr->GetDictionary();
        resources.AddKey(PdfName("Font"), fonts);
        form->GetDictionary().AddKey(PdfName("DR"), resources);
        form->GetDictionary().AddKey(PdfName("DA"), PdfString("/Helv 0 Tf 0 g"));
        // Asks viewers to build appearances themselves, which covers fields left without one.
        form->GetDictionary().AddKey(PdfName("NeedAppearances"), PdfObject(true));
        QByteArray out = document.bytes();
        fallback.reset(); // after writing: the document refers to its objects until then
        return out;
    } catch (const PdfError& e) {
        throw failure(e.what());
    }
}

// Only sets NeedAppearances, on a form it creates if needed, and writes the document anew.
QByteArray needAppearances(const QByteArray& pdf)
{
    quietPodofo();
    try {
        LoadedPdf document(pdf);
        document.acroForm()->GetDictionary().AddKey(PdfName("NeedAppearances"), PdfObject(true));
        return document.bytes();
    } catch (const PdfError& e) {
        throw failure(e.what());
    }
}

// The FormFieldWriter this module hands out, backed by the functions above.
class PodofoFormFieldWriter final : public FormFieldWriter {
public:
    QByteArray addTextFields(const QByteArray& pdf, const std::vector<PlacedField>& fields,
                             const FontSet& fonts) const override
    {
        return addFields(pdf, fields, fonts);
    }
    QByteArray enableNeedAppearances(const QByteArray& pdf) const override { return needAppearances(pdf); }
};

} // namespace

} // namespace tavrel::pdf

// The entry looked up by name under C linkage. A caller asking for another interface version gets
// null; otherwise it gets the one writer, which lives for the whole process.
extern "C" __attribute__((visibility("default"))) const tavrel::pdf::FormFieldWriter*
tavrel_pdf_form_field_writer(int version)
{
    static const tavrel::pdf::PodofoFormFieldWriter writer;
    return version == tavrel::pdf::formFieldWriterVersion ? &writer : nullptr;
}
