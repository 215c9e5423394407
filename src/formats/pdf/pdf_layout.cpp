#include "formats/pdf/pdf_layout.h"

#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tavrel::pdf::detail {

// A shaped text kept as its glyphs: far smaller than the layout it came from, and
// drawn without shaping it again.
struct ShapedText {
    struct Run {
        QGlyphRun glyphs;
        QColor colour;
    };
    struct Line {
        double top = 0;
        double bottom = 0;
        int textStart = 0;
        int textLength = 0;
        std::vector<Run> runs;
    };
    QString text;
    std::vector<Line> lines;
};

namespace {

// Lets a measurement that differs from the available room only by rounding still fit.
constexpr double tolerance = 1e-6;
constexpr double unlimitedWidth = 1e6;
// A table whose words do not fit steps its texts down by this much at a time, to no
// smaller than the least size below, before it breaks a word; there, it narrows the
// side padding of its text cells by the padding step at a time, to no less than half.
constexpr double tableTextStep = 1;
constexpr double smallestTableText = 6;
constexpr double tablePaddingStep = 0.5;

template <typename... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

Qt::Alignment qtAlignment(HAlign align)
{
    switch (align) {
    case HAlign::left:
        return Qt::AlignLeft;
    case HAlign::centre:
        return Qt::AlignHCenter;
    case HAlign::right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

double alignOffset(VAlign align, double free)
{
    if (free <= 0)
        return 0;
    switch (align) {
    case VAlign::top:
        return 0;
    case VAlign::middle:
        return free / 2;
    case VAlign::bottom:
        return free;
    }
    return 0;
}

QString plainText(const Text& text)
{
    QString joined;
    for (const Span& span : text.spans)
        joined += span.text;
    joined.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return joined;
}

// Whether shaped text breaks its lines at the given width or keeps each line whole;
// for measuring, whether it breaks wherever it may between words, however wide.
enum class Wrap { atWidth, none, atEveryWord };

QTextOption::WrapMode qtWrapMode(Wrap wrap)
{
    switch (wrap) {
    case Wrap::atWidth:
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case Wrap::none:
        return QTextOption::NoWrap;
    case Wrap::atEveryWord:
        return QTextOption::WordWrap;
    }
    return QTextOption::NoWrap;
}

// Shapes the text, breaking its lines at `width` when asked to.
std::unique_ptr<QTextLayout> shapeText(const Text& text, double width, Wrap wrap, LayoutContext& context)
{
    const TextStyle first = text.spans.empty() ? TextStyle() : text.spans.front().style;
    auto layout = std::make_unique<QTextLayout>(plainText(text), context.font(first), context.device());
    QTextOption option;
    option.setWrapMode(qtWrapMode(wrap));
    option.setAlignment(qtAlignment(text.align));
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    if (text.spans.size() > 1) {
        QList<QTextLayout::FormatRange> ranges;
        int start = 0;
        for (const Span& span : text.spans) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(span.text.size());
            range.format.setFont(context.font(span.style));
            range.format.setForeground(span.style.colour);
            ranges << range;
            start += range.length;
        }
        layout->setFormats(ranges);
    }
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// Whether a text can be set glyph by glyph from the font's own table: letters of the
// Latin, Greek and Cyrillic scripts and the like, each with a glyph of the font, no
// combining marks, no line breaks. Anything else (Arabic, a letter only a fallback
// font has) goes through Qt's text layout.
bool isPlainText(const QString& text, const QRawFont& font)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x0590 || (u >= 0x7F && u < 0xA0) || c.isMark() || !font.supportsCharacter(c))
            return false;
    }
    return true;
}

// One line of plain text as the font's own tables set it: one glyph per letter, their
// advances with kerning, and its width. A soft hyphen takes no room and is not drawn
// (its glyph is the hyphen, set only where a line breaks at it), so the letters around
// it are kerned as if it were not there.
struct PlainLine {
    QList<quint32> glyphs;
    QList<QPointF> advances;
    double width = 0;
    bool softHyphens = false;
    double hyphenWidth = 0; // of the hyphen a soft hyphen shows at a line's end
};

std::optional<PlainLine> measurePlain(const QString& line, const QRawFont& font)
{
    if (!isPlainText(line, font))
        return std::nullopt;
    PlainLine plain;
    plain.softHyphens = line.contains(QChar::SoftHyphen);
    QString letters = line;
    letters.remove(QChar::SoftHyphen);
    plain.glyphs = font.glyphIndexesForString(letters);
    if (plain.glyphs.size() != letters.size())
        return std::nullopt;
    plain.advances = font.advancesForGlyphIndexes(plain.glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    for (const QPointF& advance : plain.advances)
        plain.width += advance.x();
    if (!plain.softHyphens)
        return plain;
    const QList<quint32> hyphen = font.glyphIndexesForString(QStringLiteral("-"));
    if (hyphen.size() != 1)
        return std::nullopt;
    plain.hyphenWidth = font.advancesForGlyphIndexes(hyphen, QRawFont::UseDesignMetrics).value(0).x();
    QList<quint32> glyphs;
    QList<QPointF> advances;
    glyphs.reserve(line.size());
    advances.reserve(line.size());
    qsizetype letter = 0;
    for (QChar c : line) {
        if (c == QChar::SoftHyphen) {
            glyphs.append(hyphen.front());
            advances.append(QPointF());
        } else {
            glyphs.append(plain.glyphs[letter]);
            advances.append(plain.advances[letter++]);
        }
    }
    plain.glyphs = std::move(glyphs);
    plain.advances = std::move(advances);
    return plain;
}

// Whether a line of `text` that ends at `end` was broken at a soft hyphen, which then
// shows as a hyphen: a soft hyphen before the end of its paragraph.
bool endsAtSoftHyphen(const QString& text, qsizetype end)
{
    return end > 0 && end < text.size() && text[end - 1] == QChar::SoftHyphen && text[end] != QChar::LineSeparator;
}

// The glyphs drawn of the letters from `start` to `end` of a measured line: without
// its soft hyphens, but with a hyphen for the one it ends at when it was broken there.
PlainLine inkOf(const PlainLine& line, const QString& text, qsizetype start, qsizetype end)
{
    PlainLine ink;
    if (!line.softHyphens) {
        ink.glyphs = line.glyphs.mid(start, end - start);
        ink.advances = line.advances.mid(start, end - start);
    } else {
        const bool hyphen = endsAtSoftHyphen(text, end);
        for (qsizetype i = start; i < end; ++i) {
            if (text[i] != QChar::SoftHyphen) {
                ink.glyphs.append(line.glyphs[i]);
                ink.advances.append(line.advances[i]);
            } else if (hyphen && i + 1 == end) {
                ink.glyphs.append(line.glyphs[i]);
                ink.advances.append(QPointF(line.hyphenWidth, 0));
            }
        }
    }
    for (const QPointF& advance : ink.advances)
        ink.width += advance.x();
    return ink;
}

// Lines of plain text break only at blanks, so a word, a name or a date is never
// divided while it fits the width. A word wider than the whole width is the one
// exception: it is broken after the last hyphen, soft hyphen, slash, point, "@" or "_"
// that still fits on the line (an e-mail address breaks at its parts, a long compound
// at the joints its soft hyphens mark), else after the last letter that fits; at least
// one letter goes on each line.
bool isBreakingBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

bool mayBreakLongWordAfter(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('@')
        || c == QLatin1Char('_') || c == QChar::SoftHyphen;
}

bool mayHangAtLineEnd(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/');
}

// One line of a paragraph: its text from `start` to `end` (the blanks it ends with
// included), of which `start` to `inkEnd` is drawn.
struct PlainBreak {
    qsizetype start = 0;
    qsizetype inkEnd = 0;
    qsizetype end = 0;
};

// `advances` holds one advance per letter of `text`.
std::vector<PlainBreak> breakPlain(const QString& text, const QList<QPointF>& advances, double width)
{
    std::vector<PlainBreak> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        PlainBreak line{start, start, start};
        double x = 0;
        for (;;) {
            qsizetype wordStart = line.end;
            double blanks = 0;
            while (wordStart < n && isBreakingBlank(text[wordStart]))
                blanks += advances[wordStart++].x();
            if (wordStart == n) {
                line.end = n;
                break;
            }
            qsizetype wordEnd = wordStart;
            double word = 0;
            while (wordEnd < n && !isBreakingBlank(text[wordEnd]))
                word += advances[wordEnd++].x();
            if (x + blanks + word <= width + tolerance) {
                x += blanks + word;
                line.inkEnd = line.end = wordEnd;
                continue;
            }
            if (line.inkEnd > line.start) {
                line.end = wordStart;
                break;
            }
            // The word alone is wider than the line. A hyphen, point or slash right
            // after the letters that fit may stand out over the end of the line (into
            // the cell's padding), so that "Hans-Böckler-Straße" breaks after its
            // hyphen, not before it; so may the hyphen a soft hyphen shows, which
            // takes no room until the line breaks at it.
            qsizetype fits = wordStart;
            for (double used = x + blanks; fits < wordEnd && used + advances[fits].x() <= width + tolerance; ++fits)
                used += advances[fits].x();
            if (fits > wordStart && fits + 1 < wordEnd && mayHangAtLineEnd(text[fits]))
                ++fits;
            qsizetype cut = std::max(fits, wordStart + 1);
            for (qsizetype after = fits; after > wordStart + 1; --after)
                if (mayBreakLongWordAfter(text[after - 1])) {
                    cut = after;
                    break;
                }
            line.inkEnd = line.end = cut;
            break;
        }
        lines.push_back(line);
        start = line.end;
    }
    return lines;
}

// The line's glyphs, the first at `x`, on the baseline at `baseline`.
QGlyphRun placePlain(const PlainLine& line, const QRawFont& font, double x, double baseline)
{
    QList<QPointF> positions;
    positions.reserve(line.glyphs.size());
    for (const QPointF& advance : line.advances) {
        positions.append(QPointF(x, baseline));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(line.glyphs);
    run.setPositions(positions);
    return run;
}

std::shared_ptr<const ShapedText> shapeUncached(const Text& text, double width, Wrap wrap, LayoutContext& context)
{
    const std::unique_ptr<QTextLayout> layout = shapeText(text, width, wrap, context);
    auto shaped = std::make_shared<ShapedText>();
    shaped->text = layout->text();
    shaped->lines.reserve(std::size_t(layout->lineCount()));
    // Qt breaks the lines; a plain line of one style then takes its glyphs from the
    // font's tables, as a one-line text does, which costs a fraction of asking Qt for
    // them (a wrapped cell of a long list is such a text).
    const LayoutContext::PlainFont* plainFont = nullptr;
    if (text.spans.size() == 1 && text.align == HAlign::left && !text.spans.front().style.underline) {
        plainFont = &context.plainFont(text.spans.front().style);
        if (!plainFont->raw.isValid())
            plainFont = nullptr;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        ShapedText::Line out{line.y(), line.y() + line.height(), line.textStart(), line.textLength(), {}};
        if (text.spans.size() <= 1) {
            const QColor colour = text.spans.empty() ? QColor(Qt::black) : text.spans.front().style.colour;
            if (plainFont) {
                QString lineText = shaped->text.mid(out.textStart, out.textLength);
                if (lineText.endsWith(QChar::LineSeparator))
                    lineText.chop(1);
                if (const std::optional<PlainLine> plain = measurePlain(lineText, plainFont->raw)) {
                    // The line's text reaches into what follows it, so that a break
                    // at its last soft hyphen is told from the end of a paragraph.
                    const QString upToNext = shaped->text.mid(out.textStart, lineText.size() + 1);
                    const PlainLine ink = inkOf(*plain, upToNext, 0, lineText.size());
                    out.runs.push_back({placePlain(ink, plainFont->raw, line.x(), line.y() + line.ascent()), colour});
                    shaped->lines.push_back(std::move(out));
                    continue;
                }
            }
            for (const QGlyphRun& run : line.glyphRuns())
                out.runs.push_back({run, colour});
        } else {
            // Each span keeps its colour: its glyphs are taken span by span.
            int start = 0;
            for (const Span& span : text.spans) {
                const int end = start + int(span.text.size());
                const int from = std::max(start, out.textStart);
                const int to = std::min(end, out.textStart + out.textLength);
                if (from < to)
                    for (const QGlyphRun& run : line.glyphRuns(from, to - from))
                        out.runs.push_back({run, span.style.colour});
                start = end;
            }
        }
        shaped->lines.push_back(std::move(out));
    }
    return shaped;
}

// A plain text set from the font's glyphs and advances, as Qt's layout would place
// them: most cells of a list are such texts (a name, a number, an address on two
// lines), and this takes a fraction of the time. "\n" breaks a line; a line wider
// than `width` is broken between its words (see breakPlain) when it may wrap. None
// when the text needs the full layout, or is too wide and may not wrap.
std::shared_ptr<const ShapedText> shapePlain(const Text& text, double width, Wrap wrap, LayoutContext& context)
{
    const Span& span = text.spans.front();
    if (span.style.underline)
        return nullptr;
    const LayoutContext::PlainFont& font = context.plainFont(span.style);
    if (!font.raw.isValid())
        return nullptr;
    auto shaped = std::make_shared<ShapedText>();
    shaped->text = span.text;
    shaped->text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    double top = 0;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = span.text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = span.text.size();
        // An empty line (and a text that ends in a break) is left to Qt.
        const QString paragraph = span.text.mid(start, end - start);
        const std::optional<PlainLine> line = measurePlain(paragraph, font.raw);
        if (!line)
            return nullptr;
        std::vector<PlainBreak> breaks{{0, paragraph.size(), paragraph.size()}};
        if (line->width > width + tolerance) {
            if (wrap != Wrap::atWidth)
                return nullptr;
            breaks = breakPlain(paragraph, line->advances, width);
        }
        for (std::size_t b = 0; b < breaks.size(); ++b) {
            const PlainBreak& at = breaks[b];
            const PlainLine ink = inkOf(*line, paragraph, at.start, at.inkEnd);
            double x = 0;
            if (text.align == HAlign::centre)
                x = (width - ink.width) / 2;
            else if (text.align == HAlign::right)
                x = width - ink.width;
            // As in Qt's lines, a line holds the break that ends it.
            const bool endsParagraph = b + 1 == breaks.size();
            const int length = int(at.end - at.start) + (endsParagraph && !last ? 1 : 0);
            shaped->lines.push_back({top, top + font.lineHeight, int(start + at.start), length,
                                     {{placePlain(ink, font.raw, x, top + font.ascent), span.style.colour}}});
            top += font.lineHeight;
        }
        if (last)
            break;
        start = end + 1;
    }
    return shaped;
}

// Single-span texts of equal style, width and text are shaped once per document.
std::shared_ptr<const ShapedText> shape(const Text& text, double width, Wrap wrap, LayoutContext& context)
{
    if (text.spans.size() != 1)
        return shapeUncached(text, width, wrap, context);
    const Span& span = text.spans.front();
    const LayoutContext::ShapeKey key{context.fontKey(span.style), span.style.colour.rgba(),
                                      qint64(std::llround(width * 100)), int(text.align), wrap == Wrap::atWidth, span.text};
    std::shared_ptr<const ShapedText>& cached = context.shapedText(key);
    if (!cached)
        cached = shapePlain(text, width, wrap, context);
    if (!cached)
        cached = shapeUncached(text, width, wrap, context);
    return cached;
}

// A date, a postal code, a member or phone number: digits and the marks between them.
bool isNumberLike(QStringView word)
{
    bool digit = false;
    for (QChar c : word) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u".,:/-+").contains(c))
            return false;
    }
    return digit;
}

// What a plain text needs, from the font's advances as shapePlain sets it; none when
// the text needs the full layout.
std::optional<WidthNeed> plainNeed(const QString& text, const QRawFont& font)
{
    WidthNeed need;
    for (const QStringView paragraph : QStringView(text).split(u'\n')) {
        if (paragraph.isEmpty())
            continue;
        const std::optional<PlainLine> line = measurePlain(paragraph.toString(), font);
        if (!line)
            return std::nullopt;
        double x = 0;
        qsizetype wordStart = -1;
        double word = 0;
        double part = 0;
        double widestPart = 0;
        auto endWord = [&](qsizetype end) {
            if (wordStart < 0)
                return;
            need.word = std::max(need.word, word);
            if (isNumberLike(paragraph.sliced(wordStart, end - wordStart)))
                need.keep = std::max(need.keep, word);
            need.part = std::max(need.part, std::max(widestPart, part));
            need.line = std::max(need.line, x);
            wordStart = -1;
        };
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            const double advance = line->advances[i].x();
            if (isBreakingBlank(paragraph[i])) {
                endWord(i);
            } else {
                if (wordStart < 0) {
                    wordStart = i;
                    word = part = widestPart = 0;
                }
                word += advance;
                part += advance;
                if (mayBreakLongWordAfter(paragraph[i])) {
                    // Broken at a soft hyphen, a part ends in the hyphen it shows.
                    if (paragraph[i] == QChar::SoftHyphen)
                        part += line->hyphenWidth;
                    widestPart = std::max(widestPart, part);
                    part = 0;
                }
            }
            x += advance;
        }
        endWord(paragraph.size());
    }
    return need;
}

// The widest line of a text laid out by Qt.
double widestLine(const Text& text, double width, Wrap wrap, LayoutContext& context)
{
    const std::unique_ptr<QTextLayout> layout = shapeText(text, width, wrap, context);
    double widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    return std::ceil(widest * 100) / 100;
}

// What a text needs that is not plain: its words as Qt's line breaking finds them.
// Qt breaks at soft hyphens too, so those pieces are the parts, and the words are
// measured without them.
WidthNeed laidOutNeed(const Text& text, LayoutContext& context)
{
    WidthNeed need;
    need.line = widestLine(text, unlimitedWidth, Wrap::none, context);
    need.word = need.part = std::min(need.line, widestLine(text, 0, Wrap::atEveryWord, context));
    if (std::any_of(text.spans.begin(), text.spans.end(),
                    [](const Span& span) { return span.text.contains(QChar::SoftHyphen); })) {
        Text whole = text;
        for (Span& span : whole.spans)
            span.text.remove(QChar::SoftHyphen);
        need.word = std::min(need.line, widestLine(whole, 0, Wrap::atEveryWord, context));
    }
    return need;
}

WidthNeed textNeed(const Text& text, LayoutContext& context)
{
    if (text.spans.size() != 1)
        return laidOutNeed(text, context);
    const Span& span = text.spans.front();
    std::optional<WidthNeed>& known = context.textNeed(context.fontKey(span.style), span.text);
    if (!known) {
        const LayoutContext::PlainFont& font = context.plainFont(span.style);
        if (!span.style.underline && font.raw.isValid())
            known = plainNeed(span.text, font.raw);
        if (!known)
            known = laidOutNeed(text, context);
    }
    return *known;
}

WidthNeed widerOf(const WidthNeed& a, const WidthNeed& b)
{
    return {std::max(a.keep, b.keep), std::max(a.part, b.part), std::max(a.word, b.word), std::max(a.line, b.line)};
}

// What a block of a set width needs: that width, whatever is asked.
WidthNeed fixedNeed(double width)
{
    return {width, width, width, width};
}

// What two blocks side by side need.
WidthNeed sideBySide(const WidthNeed& a, const WidthNeed& b)
{
    return {a.keep + b.keep, a.part + b.part, a.word + b.word, a.line + b.line};
}

WidthNeed widened(const WidthNeed& need, double by)
{
    return sideBySide(need, fixedNeed(by));
}

WidthNeed widestOf(const Blocks& blocks, LayoutContext& context)
{
    WidthNeed need;
    for (const Block& block : blocks)
        need = widerOf(need, widthNeed(block, context));
    return need;
}

FragPtr layoutText(const Text& text, double width, LayoutContext& context);

class SpacerFrag final : public Frag {
public:
    using Frag::Frag;
    void paint(PaintContext&, QPointF) const override {}
    std::optional<Split> split(double available, bool) const override
    {
        // Space at the end of a page is not carried over.
        return Split{std::make_shared<SpacerFrag>(std::max(0.0, available)), nullptr};
    }
};

// A piece drawn only within its own height, what reaches beyond cut off.
class ClipFrag final : public Frag {
public:
    ClipFrag(FragPtr content, double height) : Frag(height), m_content(std::move(content)) {}
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        context.setClip(QRectF(topLeft, QSizeF(1e6, height())));
        m_content->paint(context, topLeft);
        context.clearClip();
    }

private:
    FragPtr m_content;
};

class PageBreakFrag final : public Frag {
public:
    PageBreakFrag() : Frag(0) {}
    void paint(PaintContext&, QPointF) const override {}
    bool isPageBreak() const override { return true; }
};

class RuleFrag final : public Frag {
public:
    RuleFrag(double width, const Rule& rule) : Frag(rule.thickness), m_width(width), m_colour(rule.colour) {}
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        context.shapes().fillRect(QRectF(topLeft, QSizeF(m_width, height())), m_colour);
    }

private:
    double m_width;
    QColor m_colour;
};

class TextFrag final : public Frag {
public:
    TextFrag(std::shared_ptr<const ShapedText> shaped, std::size_t first, std::size_t end)
        : Frag(end > first ? shaped->lines[end - 1].bottom - shaped->lines[first].top : 0),
          m_shaped(std::move(shaped)),
          m_first(first),
          m_end(end)
    {
    }

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        if (m_end <= m_first)
            return;
        const QPointF origin = topLeft - QPointF(0, m_shaped->lines[m_first].top);
        for (std::size_t i = m_first; i < m_end; ++i)
            for (const ShapedText::Run& run : m_shaped->lines[i].runs)
                context.drawGlyphs(run.glyphs, origin, run.colour);
        if (context.texts()) {
            const ShapedText::Line& first = m_shaped->lines[m_first];
            const ShapedText::Line& last = m_shaped->lines[m_end - 1];
            QString shown = m_shaped->text.mid(first.textStart, last.textStart + last.textLength - first.textStart);
            // A piece that ends at a line break does not show the break.
            if (shown.endsWith(QChar::LineSeparator))
                shown.chop(1);
            shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
            shown.remove(QChar::SoftHyphen);
            context.texts()->append(shown);
        }
    }

    std::optional<Split> split(double available, bool force) const override
    {
        const std::vector<ShapedText::Line>& lines = m_shaped->lines;
        const double top = lines[m_first].top;
        std::size_t end = m_first;
        while (end < m_end && lines[end].bottom - top <= available + tolerance)
            ++end;
        if (end == m_first) {
            if (!force || m_end - m_first < 2)
                return std::nullopt;
            end = m_first + 1;
        }
        if (end >= m_end)
            return std::nullopt;
        return Split{std::make_shared<TextFrag>(m_shaped, m_first, end), std::make_shared<TextFrag>(m_shaped, end, m_end)};
    }

private:
    std::shared_ptr<const ShapedText> m_shaped;
    std::size_t m_first;
    std::size_t m_end;
};

FragPtr layoutText(const Text& text, double width, LayoutContext& context)
{
    auto shaped = shape(text, width, Wrap::atWidth, context);
    const std::size_t lines = shaped->lines.size();
    return std::make_shared<TextFrag>(std::move(shaped), 0, lines);
}

class FieldFrag final : public Frag {
public:
    FieldFrag(TextField field, double width, double height)
        : Frag(height), m_field(std::move(field)), m_width(width)
    {
    }
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        context.placeField({m_field, context.page(), QRectF(topLeft, QSizeF(m_width, height()))});
    }

private:
    TextField m_field;
    double m_width;
};

class ColumnFrag final : public Frag {
public:
    ColumnFrag(std::vector<FragPtr> children, double spacing)
        : Frag(totalHeight(children, spacing)), m_children(std::move(children)), m_spacing(spacing)
    {
    }

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        double y = 0;
        for (const FragPtr& child : m_children) {
            child->paint(context, topLeft + QPointF(0, y));
            y += child->height() + m_spacing;
        }
    }

    std::optional<Split> split(double available, bool force) const override
    {
        double y = 0;
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            const FragPtr& child = m_children[i];
            if (y + child->height() <= available + tolerance) {
                y += child->height() + m_spacing;
                continue;
            }
            std::optional<Split> part;
            if (available - y > 0)
                part = child->split(available - y, force && i == 0);
            if (!part && i == 0)
                return std::nullopt;
            std::vector<FragPtr> head(m_children.begin(), m_children.begin() + std::ptrdiff_t(i));
            std::vector<FragPtr> tail;
            if (part) {
                head.push_back(part->head);
                if (part->tail)
                    tail.push_back(part->tail);
            } else {
                tail.push_back(child);
            }
            tail.insert(tail.end(), m_children.begin() + std::ptrdiff_t(i) + 1, m_children.end());
            FragPtr tailFrag = tail.empty() ? nullptr : std::make_shared<ColumnFrag>(std::move(tail), m_spacing);
            return Split{std::make_shared<ColumnFrag>(std::move(head), m_spacing), std::move(tailFrag)};
        }
        return std::nullopt;
    }

private:
    static double totalHeight(const std::vector<FragPtr>& children, double spacing)
    {
        double total = 0;
        for (const FragPtr& child : children)
            total += child->height();
        if (children.size() > 1)
            total += spacing * double(children.size() - 1);
        return total;
    }

    std::vector<FragPtr> m_children;
    double m_spacing;
};

class RowFrag final : public Frag {
public:
    struct Placed {
        FragPtr frag;
        QPointF offset;
    };
    RowFrag(std::vector<Placed> items, double height) : Frag(height), m_items(std::move(items)) {}

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        for (const Placed& item : m_items)
            item.frag->paint(context, topLeft + item.offset);
    }

private:
    std::vector<Placed> m_items;
};

struct BoxLook {
    Edges padding;
    double borderWidth = 0;
    QColor borderColour;
    double cornerRadius = 0;
    std::optional<QColor> fill;

    double insetLeft() const { return borderWidth + padding.left; }
    double insetTop() const { return borderWidth + padding.top; }
    double insetRight() const { return borderWidth + padding.right; }
    double insetBottom() const { return borderWidth + padding.bottom; }
};

class BoxFrag final : public Frag {
public:
    BoxFrag(FragPtr content, double width, BoxLook look)
        : Frag(content->height() + look.insetTop() + look.insetBottom()),
          m_content(std::move(content)),
          m_width(width),
          m_look(std::move(look))
    {
    }

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        QPainter& p = context.shapes();
        if (m_look.fill || m_look.borderWidth > 0) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            if (m_look.borderWidth > 0)
                p.setPen(QPen(m_look.borderColour, m_look.borderWidth));
            else
                p.setPen(Qt::NoPen);
            p.setBrush(m_look.fill ? QBrush(*m_look.fill) : QBrush(Qt::NoBrush));
            const double half = m_look.borderWidth / 2;
            const QRectF frame = QRectF(topLeft, QSizeF(m_width, height())).adjusted(half, half, -half, -half);
            if (m_look.cornerRadius > 0)
                p.drawRoundedRect(frame, m_look.cornerRadius, m_look.cornerRadius);
            else
                p.drawRect(frame);
            p.restore();
        }
        m_content->paint(context, topLeft + QPointF(m_look.insetLeft(), m_look.insetTop()));
    }

    std::optional<Split> split(double available, bool force) const override
    {
        const double inner = available - m_look.insetTop() - m_look.insetBottom();
        if (inner <= 0)
            return std::nullopt;
        std::optional<Split> part = m_content->split(inner, force);
        if (!part)
            return std::nullopt;
        FragPtr tail = part->tail ? std::make_shared<BoxFrag>(part->tail, m_width, m_look) : nullptr;
        return Split{std::make_shared<BoxFrag>(part->head, m_width, m_look), std::move(tail)};
    }

private:
    FragPtr m_content;
    double m_width;
    BoxLook m_look;
};

// Tables: the rows are laid out once and shared; a piece of a table on one page is a
// range of them, behind the header rows.
struct LaidCell {
    FragPtr content;
    Edges padding;
    VAlign align = VAlign::top;
    std::optional<QColor> fill;
};

struct LaidRow {
    std::vector<LaidCell> cells;
    std::optional<QColor> fill;
    double height = 0;
};

// How the text cells of a table are set so that their words fit: their texts
// `textStep` points smaller than given, the sides of their padding `paddingCut` points
// narrower (to no less than half of each).
struct TextFit {
    double textStep = 0;
    double paddingCut = 0;
};

struct LaidTable {
    std::vector<double> columnX; // left edge of every column, and the right edge of the last
    TextFit fit;
    double borderWidth = 0;
    QColor borderColour;
    std::vector<LaidRow> header;
    double headerHeight = 0;
    std::vector<LaidRow> rows;
    std::vector<double> rowTops; // running sum of row heights, one more than rows
};

using RowPtr = std::shared_ptr<const LaidRow>;

FragPtr emptyFrag()
{
    return std::make_shared<SpacerFrag>(0);
}

// Cuts one row between the lines of its cells: the last resort for a row higher than a
// page.
std::optional<std::pair<RowPtr, RowPtr>> splitRow(const LaidRow& row, double available)
{
    auto head = std::make_shared<LaidRow>();
    auto tail = std::make_shared<LaidRow>();
    head->fill = tail->fill = row.fill;
    head->height = available;
    for (const LaidCell& cell : row.cells) {
        const double room = available - cell.padding.top - cell.padding.bottom;
        LaidCell headCell = cell;
        LaidCell tailCell = cell;
        if (cell.content->height() <= room + tolerance) {
            tailCell.content = emptyFrag();
        } else {
            std::optional<Split> part = room > 0 ? cell.content->split(room, true) : std::nullopt;
            if (!part)
                return std::nullopt;
            headCell.content = part->head;
            tailCell.content = part->tail ? part->tail : emptyFrag();
        }
        headCell.align = tailCell.align = VAlign::top;
        tail->height = std::max(tail->height, tailCell.content->height() + cell.padding.top + cell.padding.bottom);
        head->cells.push_back(std::move(headCell));
        tail->cells.push_back(std::move(tailCell));
    }
    return std::make_pair(RowPtr(head), RowPtr(tail));
}

class TableFrag final : public Frag {
public:
    TableFrag(std::shared_ptr<const LaidTable> table, std::size_t begin, std::size_t end, RowPtr leading)
        : Frag(table->headerHeight + (leading ? leading->height : 0) + table->rowTops[end] - table->rowTops[begin]),
          m_table(std::move(table)),
          m_begin(begin),
          m_end(end),
          m_leading(std::move(leading))
    {
    }

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        std::vector<double> bottoms;
        double y = topLeft.y();
        auto paintOne = [&](const LaidRow& row) {
            paintRow(context, row, topLeft.x(), y);
            y += row.height;
            bottoms.push_back(y);
        };
        for (const LaidRow& row : m_table->header)
            paintOne(row);
        if (m_leading)
            paintOne(*m_leading);
        for (std::size_t i = m_begin; i < m_end; ++i)
            paintOne(m_table->rows[i]);
        const std::vector<double>& x = m_table->columnX;
        if (std::vector<PlacedTable>* tables = context.tables()) {
            PlacedTable placed{context.page(),
                               QRectF(topLeft.x() + x.front(), topLeft.y(), x.back() - x.front(), y - topLeft.y()),
                               {}, m_table->fit.textStep, m_table->fit.paddingCut, m_table->headerHeight};
            for (double edge : x)
                placed.columnEdges.push_back(topLeft.x() + edge);
            tables->push_back(std::move(placed));
        }
        if (m_table->borderWidth <= 0 || bottoms.empty())
            return;
        // The lines of the whole piece at once: one per row edge, one per column edge.
        QPainter& p = context.shapes();
        QPen pen(m_table->borderColour, m_table->borderWidth);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        const double left = topLeft.x() + x.front();
        const double right = topLeft.x() + x.back();
        p.drawLine(QPointF(left, topLeft.y()), QPointF(right, topLeft.y()));
        for (double bottom : bottoms)
            p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        for (double edge : x)
            p.drawLine(QPointF(topLeft.x() + edge, topLeft.y()), QPointF(topLeft.x() + edge, y));
    }

    std::optional<Split> split(double available, bool force) const override
    {
        double room = available - m_table->headerHeight;
        if (room <= 0)
            return std::nullopt;
        RowPtr leading = m_leading;
        if (leading && leading->height > room + tolerance) {
            if (!force)
                return std::nullopt;
            auto parts = splitRow(*leading, room);
            if (!parts)
                return std::nullopt;
            return Split{std::make_shared<TableFrag>(m_table, m_begin, m_begin, parts->first),
                         std::make_shared<TableFrag>(m_table, m_begin, m_end, parts->second)};
        }
        if (leading)
            room -= leading->height;
        const std::vector<double>& tops = m_table->rowTops;
        // The first row that no longer fits.
        const double limit = tops[m_begin] + room + tolerance;
        auto it = std::upper_bound(tops.begin() + std::ptrdiff_t(m_begin) + 1, tops.begin() + std::ptrdiff_t(m_end) + 1, limit);
        const std::size_t fitting = std::size_t(it - tops.begin()) - 1;
        if (fitting > m_begin || leading) {
            FragPtr tail = fitting < m_end ? std::make_shared<TableFrag>(m_table, fitting, m_end, nullptr) : nullptr;
            return Split{std::make_shared<TableFrag>(m_table, m_begin, fitting, leading), std::move(tail)};
        }
        if (!force || m_begin >= m_end)
            return std::nullopt;
        auto parts = splitRow(m_table->rows[m_begin], room);
        if (!parts)
            return std::nullopt;
        return Split{std::make_shared<TableFrag>(m_table, m_begin, m_begin, parts->first),
                     std::make_shared<TableFrag>(m_table, m_begin + 1, m_end, parts->second)};
    }

private:
    void paintRow(PaintContext& context, const LaidRow& row, double left, double top) const
    {
        QPainter& p = context.shapes();
        const std::vector<double>& x = m_table->columnX;
        if (row.fill)
            p.fillRect(QRectF(left + x.front(), top, x.back() - x.front(), row.height), *row.fill);
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const LaidCell& cell = row.cells[c];
            const QRectF box(left + x[c], top, x[c + 1] - x[c], row.height);
            if (cell.fill)
                p.fillRect(box, *cell.fill);
            const double free = row.height - cell.padding.top - cell.padding.bottom - cell.content->height();
            cell.content->paint(context, QPointF(box.left() + cell.padding.left,
                                                 top + cell.padding.top + alignOffset(cell.align, free)));
        }
    }

    std::shared_ptr<const LaidTable> m_table;
    std::size_t m_begin;
    std::size_t m_end;
    RowPtr m_leading;
};

// The text of a text cell, `step` points smaller than it was given.
Text steppedCellText(const Cell& cell, double step, LayoutContext& context)
{
    if (step == 0)
        return Text{{cell.text}, cell.textAlign};
    return Text{{Span{cell.text.text, cell.text.style.withSize(context.sizeOf(cell.text.style) - step)}}, cell.textAlign};
}

// A side of a text cell's padding `cut` points narrower, to no less than half of it.
double narrowedSide(double side, double cut)
{
    return std::max(side / 2, side - cut);
}

// The padding of a cell, a text cell's sides `cut` points narrower.
Edges cellPadding(const Table& table, const Cell& cell, double cut)
{
    Edges padding = cell.padding ? *cell.padding : table.cellPadding;
    if (cut > 0 && cell.content.empty()) {
        padding.left = narrowedSide(padding.left, cut);
        padding.right = narrowedSide(padding.right, cut);
    }
    return padding;
}

// What the cells of a column need at one size of the texts: its cells of blocks with
// their padding, and its text cells without theirs, apart by padding, so that the
// padding narrows without measuring the texts again.
struct ColumnMeasure {
    struct Texts {
        double left = 0;
        double right = 0;
        WidthNeed need;
    };
    WidthNeed blocks;
    std::vector<Texts> texts; // one for each padding of the column's text cells, mostly one
};

// Measures every column, its texts `textStep` points smaller than given.
std::vector<ColumnMeasure> measureColumns(const Table& table, std::size_t columns, double textStep,
                                          LayoutContext& context)
{
    std::vector<ColumnMeasure> measures(columns);
    auto measure = [&](const TableRow& row) {
        for (std::size_t c = 0; c < std::min(columns, row.cells.size()); ++c) {
            const Cell& cell = row.cells[c];
            const Edges& padding = cell.padding ? *cell.padding : table.cellPadding;
            ColumnMeasure& column = measures[c];
            if (!cell.content.empty()) {
                column.blocks = widerOf(column.blocks, widened(widestOf(cell.content, context), padding.left + padding.right));
                continue;
            }
            const WidthNeed need = textNeed(steppedCellText(cell, textStep, context), context);
            auto same = std::find_if(column.texts.begin(), column.texts.end(), [&](const ColumnMeasure::Texts& texts) {
                return texts.left == padding.left && texts.right == padding.right;
            });
            if (same == column.texts.end())
                column.texts.push_back({padding.left, padding.right, need});
            else
                same->need = widerOf(same->need, need);
        }
    };
    for (const TableRow& row : table.headerRows)
        measure(row);
    for (const TableRow& row : table.rows)
        measure(row);
    return measures;
}

// What each column needs, padding included, the sides of its text cells' padding
// `paddingCut` points narrower.
std::vector<WidthNeed> columnNeeds(const std::vector<ColumnMeasure>& measures, double paddingCut)
{
    std::vector<WidthNeed> needs;
    needs.reserve(measures.size());
    for (const ColumnMeasure& column : measures) {
        WidthNeed need = column.blocks;
        for (const ColumnMeasure::Texts& texts : column.texts)
            need = widerOf(need, widened(texts.need, narrowedSide(texts.left, paddingCut)
                                                         + narrowedSide(texts.right, paddingCut)));
        needs.push_back(need);
    }
    return needs;
}

// The smallest text of the table's text cells, in points; 0 when it has none.
double smallestText(const Table& table, LayoutContext& context)
{
    double smallest = 0;
    auto visit = [&](const std::vector<TableRow>& rows) {
        for (const TableRow& row : rows)
            for (const Cell& cell : row.cells)
                if (cell.content.empty()) {
                    const double size = context.sizeOf(cell.text.style);
                    smallest = smallest > 0 ? std::min(smallest, size) : size;
                }
    };
    visit(table.headerRows);
    visit(table.rows);
    return smallest;
}

// What must stand whole in a table: every word, or at least every part of a word
// between its marks (an e-mail address then breaks at its points and "@").
enum class Whole { parts, words };

// Whether the columns together fit `width` with what must stand whole in each.
bool fitsWhole(const std::vector<WidthNeed>& needs, double width, Whole whole)
{
    double sum = 0;
    for (const WidthNeed& need : needs)
        sum += whole == Whole::words ? std::max({need.keep, need.part, need.word}) : std::max(need.keep, need.part);
    return sum <= width + tolerance;
}

struct ContentColumns {
    std::vector<double> widths;
    TextFit fit;
};

// The columns of a table sized by its content. When some column's widest word does
// not fit, the texts step down together a point at a time (the writer's fonts come in
// whole points), until every word fits or the smallest text has reached the least size
// a table is set in. There the text cells' side padding narrows, half a point at a
// time and to no less than half of it, as far as it takes for every word to fit, or
// where that is out of reach, every part of a word between its marks (a name or a
// place has none, an e-mail address several); where not even that is in reach, as far
// as it goes. Only then are words broken. A table that fits is measured once.
ContentColumns contentColumns(const Table& table, std::size_t columns, double width, LayoutContext& context)
{
    TextFit fit;
    std::vector<ColumnMeasure> measures = measureColumns(table, columns, 0, context);
    std::vector<WidthNeed> needs = columnNeeds(measures, 0);
    if (fitsWhole(needs, width, Whole::words))
        return {columnWidths(needs, width), fit};
    const double smallest = smallestText(table, context);
    while (!fitsWhole(needs, width, Whole::words)
           && smallest - fit.textStep - tableTextStep >= smallestTableText - tolerance) {
        fit.textStep += tableTextStep;
        measures = measureColumns(table, columns, fit.textStep, context);
        needs = columnNeeds(measures, 0);
    }
    if (fitsWhole(needs, width, Whole::words))
        return {columnWidths(needs, width), fit};
    double mostCut = 0;
    for (const ColumnMeasure& column : measures)
        for (const ColumnMeasure::Texts& texts : column.texts)
            mostCut = std::max({mostCut, texts.left / 2, texts.right / 2});
    const std::vector<WidthNeed> narrowest = columnNeeds(measures, mostCut);
    std::optional<Whole> whole;
    if (fitsWhole(narrowest, width, Whole::words))
        whole = Whole::words;
    else if (fitsWhole(narrowest, width, Whole::parts))
        whole = Whole::parts;
    if (!whole) {
        fit.paddingCut = mostCut;
        return {columnWidths(narrowest, width), fit};
    }
    while (!fitsWhole(needs, width, *whole)) {
        fit.paddingCut = std::min(mostCut, fit.paddingCut + tablePaddingStep);
        needs = columnNeeds(measures, fit.paddingCut);
    }
    return {columnWidths(needs, width), fit};
}

FragPtr layoutTable(const Table& source, double width, LayoutContext& context)
{
    auto table = std::make_shared<LaidTable>();
    std::size_t columns = source.columnWeights.size();
    std::vector<double> widths;
    if (columns > 0) {
        const double totalWeight = std::accumulate(source.columnWeights.begin(), source.columnWeights.end(), 0.0);
        for (double weight : source.columnWeights)
            widths.push_back(totalWeight > 0 ? width * weight / totalWeight : 0);
    } else {
        for (const TableRow& row : source.headerRows)
            columns = std::max(columns, row.cells.size());
        for (const TableRow& row : source.rows)
            columns = std::max(columns, row.cells.size());
        ContentColumns sized = contentColumns(source, columns, width, context);
        widths = std::move(sized.widths);
        table->fit = sized.fit;
    }
    table->columnX.push_back(0);
    for (double columnWidth : widths)
        table->columnX.push_back(table->columnX.back() + columnWidth);
    table->borderWidth = source.borderWidth;
    table->borderColour = source.borderColour;

    auto layoutRow = [&](const TableRow& row) {
        LaidRow laid;
        laid.fill = row.fill;
        laid.height = row.minHeight;
        laid.cells.reserve(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const Cell* cellSource = c < row.cells.size() ? &row.cells[c] : nullptr;
            LaidCell cell;
            cell.padding = cellSource ? cellPadding(source, *cellSource, table->fit.paddingCut) : source.cellPadding;
            cell.align = cellSource && cellSource->align ? *cellSource->align : source.align;
            cell.fill = cellSource ? cellSource->fill : std::nullopt;
            const double inner = table->columnX[c + 1] - table->columnX[c] - cell.padding.left - cell.padding.right;
            if (!cellSource)
                cell.content = emptyFrag();
            else if (cellSource->content.empty())
                cell.content =
                    layoutText(steppedCellText(*cellSource, table->fit.textStep, context), std::max(0.0, inner), context);
            else
                cell.content = layoutBlocks(cellSource->content, std::max(0.0, inner), 0, context);
            laid.height = std::max(laid.height, cell.content->height() + cell.padding.top + cell.padding.bottom);
            laid.cells.push_back(std::move(cell));
        }
        return laid;
    };
    for (const TableRow& row : source.headerRows) {
        table->header.push_back(layoutRow(row));
        table->headerHeight += table->header.back().height;
    }
    // All on the calling thread: the glyphs refer to font engines of the thread that
    // shaped them, and Qt ends those with their thread.
    table->rows.reserve(source.rows.size());
    for (const TableRow& row : source.rows) {
        table->rows.push_back(layoutRow(row));
        context.countRow();
    }
    table->rowTops.reserve(source.rows.size() + 1);
    table->rowTops.push_back(0);
    for (const LaidRow& row : table->rows)
        table->rowTops.push_back(table->rowTops.back() + row.height);
    const std::size_t count = table->rows.size();
    return std::make_shared<TableFrag>(std::move(table), 0, count, nullptr);
}

FragPtr layoutRowBlock(const Row& row, double width, LayoutContext& context)
{
    const std::size_t n = row.items.size();
    std::vector<double> widths(n, 0);
    double fixed = 0;
    double natural = 0;
    double weights = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const RowItem& item = row.items[i];
        switch (item.sizing) {
        case RowItem::Sizing::fixed:
            widths[i] = item.amount;
            fixed += item.amount;
            break;
        case RowItem::Sizing::content:
            for (const Block& block : item.content)
                widths[i] = std::max(widths[i], naturalWidth(block, context));
            natural += widths[i];
            break;
        case RowItem::Sizing::share:
            weights += item.amount;
            break;
        }
    }
    double free = width - fixed - natural;
    if (free < 0 && natural > 0) {
        // Too wide: the entries sized by their content give way and wrap.
        const double factor = std::max(0.0, width - fixed) / natural;
        for (std::size_t i = 0; i < n; ++i)
            if (row.items[i].sizing == RowItem::Sizing::content)
                widths[i] *= factor;
        free = 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (row.items[i].sizing == RowItem::Sizing::share)
            widths[i] = weights > 0 ? std::max(0.0, free) * row.items[i].amount / weights : 0;

    std::vector<RowFrag::Placed> placed;
    double x = 0;
    double height = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!row.items[i].content.empty()) {
            FragPtr frag = layoutBlocks(row.items[i].content, widths[i], 0, context);
            height = std::max(height, frag->height());
            placed.push_back({std::move(frag), QPointF(x, 0)});
        }
        x += widths[i];
    }
    for (RowFrag::Placed& item : placed)
        item.offset.setY(alignOffset(row.align, height - item.frag->height()));
    return std::make_shared<RowFrag>(std::move(placed), height);
}

} // namespace

std::optional<Split> Frag::split(double, bool) const
{
    return std::nullopt;
}

FragPtr shortenTo(const FragPtr& frag, double height)
{
    if (frag->height() <= height + tolerance)
        return frag;
    FragPtr shorter = frag;
    if (std::optional<Split> part = frag->split(height, true))
        shorter = part->head;
    return shorter->height() <= height + tolerance ? shorter : std::make_shared<ClipFrag>(shorter, std::max(0.0, height));
}

void PaintContext::placeField(const PlacedField& field)
{
    if (m_clip && !m_clip->contains(field.rect))
        return;
    m_fields->push_back(field);
}

void PaintContext::setClip(const QRectF& rect)
{
    flush();
    m_clip = rect;
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
}

void PaintContext::clearClip()
{
    flush();
    m_painter->restore();
    m_clip.reset();
}

QPainter& PaintContext::shapes()
{
    flush();
    return *m_painter;
}

void PaintContext::drawGlyphs(const QGlyphRun& run, QPointF offset, const QColor& colour)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.isEmpty())
        return;
    // Underlined or right-to-left runs go as they are: Qt draws their decoration. Qt
    // starts that line at the point the run is drawn at, not at the run's glyphs, so
    // the run is drawn from its leftmost glyph: the underline of a centred text then
    // stands under the text, not at the left edge.
    if (run.underline() || run.overline() || run.strikeOut() || run.isRightToLeft()) {
        QList<QPointF> positions = run.positions();
        double left = positions.front().x();
        for (const QPointF& position : positions)
            left = std::min(left, position.x());
        for (QPointF& position : positions)
            position.rx() -= left;
        QGlyphRun fromLeft = run;
        fromLeft.setPositions(positions);
        QPainter& p = shapes();
        p.setPen(colour);
        p.drawGlyphRun(offset + QPointF(left, 0), fromLeft);
        return;
    }
    const QRawFont font = run.rawFont();
    auto batch = std::find_if(m_batches.begin(), m_batches.end(),
                              [&](const Batch& b) { return b.colour == colour && b.font == font; });
    if (batch == m_batches.end()) {
        m_batches.push_back({font, colour, {}, {}});
        batch = m_batches.end() - 1;
    }
    batch->glyphs.append(glyphs);
    for (const QPointF& position : run.positions())
        batch->positions.append(position + offset);
}

void PaintContext::flush()
{
    for (Batch& batch : m_batches) {
        QGlyphRun run;
        run.setRawFont(batch.font);
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        m_painter->setPen(batch.colour);
        m_painter->drawGlyphRun(QPointF(0, 0), run);
    }
    m_batches.clear();
}

LayoutContext::LayoutContext(QPaintDevice* device, Theme theme) : m_device(device), m_theme(std::move(theme)) {}

size_t qHash(const LayoutContext::ShapeKey& key, size_t seed)
{
    return qHashMulti(seed, key.font, key.colour, key.width, key.align, key.wrap, key.text);
}

const LayoutContext::PlainFont& LayoutContext::plainFont(const TextStyle& style)
{
    const quint64 key = fontKey(style);
    auto found = m_plainFonts.constFind(key);
    if (found != m_plainFonts.constEnd())
        return *found;
    // The line as Qt's layout measures it, so that both ways give rows of one height.
    const QFont qfont = font(style);
    QTextLayout probe(QStringLiteral("Hg"), qfont, m_device);
    QTextOption option;
    option.setUseDesignMetrics(true);
    probe.setTextOption(option);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(unlimitedWidth);
    probe.endLayout();
    PlainFont plain;
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (!runs.isEmpty())
        plain.raw = runs.front().rawFont();
    plain.ascent = line.ascent();
    plain.lineHeight = line.height();
    return *m_plainFonts.insert(key, plain);
}

double LayoutContext::sizeOf(const TextStyle& style) const
{
    return style.size > 0 ? style.size : m_theme.fontSize;
}

quint64 LayoutContext::fontKey(const TextStyle& style) const
{
    return (quint64(std::llround(sizeOf(style) * 100)) << 3) | (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u)
        | (style.underline ? 4u : 0u);
}

QFont LayoutContext::font(const TextStyle& style)
{
    const double size = sizeOf(style);
    const quint64 key = fontKey(style);
    auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return *found;
    QFont font;
    if (!m_theme.fontFamily.isEmpty())
        font.setFamily(m_theme.fontFamily);
    font.setPointSizeF(size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.insert(key, font);
    return font;
}

FragPtr layoutBlock(const Block& block, double width, LayoutContext& context)
{
    return std::visit(
        Overloaded{
            [&](const Text& text) -> FragPtr { return layoutText(text, width, context); },
            [&](const Spacer& spacer) -> FragPtr { return std::make_shared<SpacerFrag>(spacer.height); },
            [&](const Rule& rule) -> FragPtr { return std::make_shared<RuleFrag>(width, rule); },
            [&](const PageBreak&) -> FragPtr { return std::make_shared<PageBreakFrag>(); },
            [&](const Field& field) -> FragPtr {
                return std::make_shared<FieldFrag>(field.field, field.width.value_or(width), field.height);
            },
            [&](const Box& box) -> FragPtr {
                BoxLook look{box.padding, box.borderWidth, box.borderColour, box.cornerRadius, box.fill};
                const double inner = width - look.insetLeft() - look.insetRight();
                return std::make_shared<BoxFrag>(layoutBlocks(box.content, std::max(0.0, inner), 0, context), width,
                                                 std::move(look));
            },
            [&](const Column& column) -> FragPtr { return layoutBlocks(column.children, width, column.spacing, context); },
            [&](const Row& row) -> FragPtr { return layoutRowBlock(row, width, context); },
            [&](const Table& table) -> FragPtr { return layoutTable(table, width, context); },
        },
        block.node);
}

FragPtr layoutBlocks(const Blocks& blocks, double width, double spacing, LayoutContext& context)
{
    if (blocks.size() == 1)
        return layoutBlock(blocks.front(), width, context);
    std::vector<FragPtr> children;
    children.reserve(blocks.size());
    for (const Block& block : blocks)
        children.push_back(layoutBlock(block, width, context));
    return std::make_shared<ColumnFrag>(std::move(children), spacing);
}

WidthNeed widthNeed(const Block& block, LayoutContext& context)
{
    return std::visit(
        Overloaded{
            [&](const Text& text) { return textNeed(text, context); },
            [&](const Field& field) {
                return fixedNeed(field.width.value_or(0.0));
            },
            [&](const Box& box) {
                return widened(widestOf(box.content, context), 2 * box.borderWidth + box.padding.left + box.padding.right);
            },
            [&](const Column& column) { return widestOf(column.children, context); },
            [&](const Row& row) {
                WidthNeed total;
                for (const RowItem& item : row.items)
                    total = sideBySide(total, item.sizing == RowItem::Sizing::fixed ? fixedNeed(item.amount)
                                                                                   : widestOf(item.content, context));
                return total;
            },
            [&](const auto&) { return WidthNeed{}; },
        },
        block.node);
}

std::vector<double> columnWidths(const std::vector<WidthNeed>& needs, double width)
{
    const std::size_t n = needs.size();
    std::vector<double> widths(n, 0);
    if (n == 0 || width <= 0)
        return widths;
    // The four needs of each column from the least to the most, each at least the one
    // before, and their sums over the columns.
    constexpr int kLevels = 4;
    std::vector<std::array<double, kLevels>> levels(n);
    std::array<double, kLevels> sums{};
    for (std::size_t i = 0; i < n; ++i) {
        const WidthNeed& need = needs[i];
        levels[i] = {need.keep, need.part, need.word, need.line};
        for (int k = 0; k < kLevels; ++k) {
            if (k > 0)
                levels[i][k] = std::max(levels[i][k], levels[i][k - 1]);
            sums[k] += levels[i][k];
        }
    }
    const double line = sums[3];
    const double word = sums[2];
    if (line <= width + tolerance) {
        // Every cell on one line; the room left over in proportion to the lines.
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = line > 0 ? levels[i][3] * width / line : width / double(n);
        return widths;
    }
    if (word <= width + tolerance) {
        // Every word whole; the room beyond the words to the columns in proportion to
        // how much more their lines need.
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = levels[i][2] + (width - word) * (levels[i][3] - levels[i][2]) / (line - word);
        return widths;
    }
    if (sums[0] > width) {
        // Not even the dates and numbers fit: each column in proportion to them.
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = levels[i][0] * width / sums[0];
        return widths;
    }
    // The widest give way first: each column gets its need of the level above, but no
    // more than a common limit, and never less than its need of the level below. The
    // limit is found by halving, since the sum grows with it.
    const int below = sums[1] <= width + tolerance ? 1 : 0;
    auto widthAt = [&](std::size_t i, double limit) {
        return std::max(levels[i][below], std::min(levels[i][below + 1], limit));
    };
    double low = 0;
    double high = width;
    for (int step = 0; step < 64; ++step) {
        const double limit = (low + high) / 2;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += widthAt(i, limit);
        (sum > width ? high : low) = limit;
    }
    double sum = 0;
    double heldBack = 0;
    for (std::size_t i = 0; i < n; ++i) {
        widths[i] = widthAt(i, low);
        sum += widths[i];
        heldBack += levels[i][below + 1] - widths[i];
    }
    // What the halving left over, a trace, goes to the columns held back, so that the
    // table spans the width.
    for (std::size_t i = 0; i < n && heldBack > 0; ++i)
        widths[i] += (width - sum) * (levels[i][below + 1] - widths[i]) / heldBack;
    return widths;
}

double naturalWidth(const Block& block, LayoutContext& context)
{
    return std::visit(
        Overloaded{
            [&](const Text& text) { return widestLine(text, unlimitedWidth, Wrap::none, context); },
            [&](const Field& field) { return field.width.value_or(0.0); },
            [&](const Box& box) {
                double widest = 0;
                for (const Block& child : box.content)
                    widest = std::max(widest, naturalWidth(child, context));
                return widest + 2 * box.borderWidth + box.padding.left + box.padding.right;
            },
            [&](const Column& column) {
                double widest = 0;
                for (const Block& child : column.children)
                    widest = std::max(widest, naturalWidth(child, context));
                return widest;
            },
            [&](const Row& row) {
                double total = 0;
                for (const RowItem& item : row.items) {
                    if (item.sizing == RowItem::Sizing::fixed) {
                        total += item.amount;
                        continue;
                    }
                    double widest = 0;
                    for (const Block& child : item.content)
                        widest = std::max(widest, naturalWidth(child, context));
                    total += widest;
                }
                return total;
            },
            [&](const auto&) { return 0.0; },
        },
        block.node);
}

QSizeF a4Points(Orientation orientation)
{
    // Qt's PDF pages are whole points: 595 x 842.
    const QSize portrait = QPageSize(QPageSize::A4).sizePoints();
    return orientation == Orientation::portrait ? QSizeF(portrait) : QSizeF(portrait.height(), portrait.width());
}

double footerLineHeight(const TextStyle& style, LayoutContext& context)
{
    auto layout = shapeText(Text{{Span{QStringLiteral("Seite 1"), style}}, HAlign::left}, unlimitedWidth, Wrap::none, context);
    return layout->lineCount() > 0 ? layout->lineAt(0).height() : 0;
}

void paintFooterText(const QString& text, const TextStyle& style, HAlign align, double width,
                     LayoutContext& context, PaintContext& paint, QPointF topLeft)
{
    if (text.isEmpty())
        return;
    auto shaped = shape(Text{{Span{text, style}}, align}, width, Wrap::none, context);
    const std::size_t lines = shaped->lines.size();
    TextFrag(std::move(shaped), 0, lines).paint(paint, topLeft);
}

SectionLayout layoutSectionFrame(const Section& section, LayoutContext& context)
{
    SectionLayout frame;
    frame.section = &section;
    frame.pageSize = a4Points(section.frame.orientation);
    const QMarginsF& margins = section.frame.margins;
    const double width = frame.pageSize.width() - margins.left() - margins.right();
    frame.bodyBottom = frame.pageSize.height() - margins.bottom();
    if (section.footer) {
        frame.footerHeight = footerLineHeight(section.footer->style, context);
        frame.bodyBottom -= frame.footerHeight + section.footer->spacing;
    }
    // The header takes at most half of a page, so that the body always has room to
    // flow; what a taller header holds beyond that is left out.
    const double headerRoom = std::max(0.0, (frame.bodyBottom - margins.top()) / 2);
    frame.header = shortenTo(layoutBlocks(section.header, width, 0, context), headerRoom);
    frame.bodyTop = margins.top() + frame.header->height();
    return frame;
}

std::vector<PageLayout> paginate(const SectionLayout& frame, LayoutContext& context)
{
    const Section& section = *frame.section;
    const double width = frame.pageSize.width() - section.frame.margins.left() - section.frame.margins.right();
    std::vector<PageLayout> pages;
    pages.push_back({&frame, {}});
    double y = frame.bodyTop;
    bool pageEnded = false;
    auto startPageIfEnded = [&] {
        if (!pageEnded)
            return;
        pages.push_back({&frame, {}});
        y = frame.bodyTop;
        pageEnded = false;
    };
    auto place = [&](FragPtr frag) {
        startPageIfEnded();
        pages.back().body.push_back({frag, y});
        y += frag->height();
    };

    for (const Block& block : section.body) {
        FragPtr frag = layoutBlock(block, width, context);
        if (frag->isPageBreak()) {
            if (!pages.back().body.empty())
                pageEnded = true;
            continue;
        }
        while (frag) {
            startPageIfEnded();
            const double room = frame.bodyBottom - y;
            if (frag->height() <= room + tolerance) {
                place(frag);
                break;
            }
            const bool pageEmpty = pages.back().body.empty();
            std::optional<Split> part;
            if (room > 0)
                part = frag->split(room, false);
            if (!part && pageEmpty && room > 0)
                part = frag->split(room, true);
            if (part && part->head->height() <= 0 && part->tail && part->tail->height() >= frag->height())
                part.reset(); // no progress
            if (part) {
                place(part->head);
                frag = part->tail;
                pageEnded = true;
                continue;
            }
            if (!pageEmpty) {
                pageEnded = true;
                continue;
            }
            // Nothing fits on an empty page and the piece cannot be divided: it goes on
            // this page and runs over its end.
            place(frag);
            pageEnded = true;
            frag = nullptr;
        }
    }
    return pages;
}

} // namespace tavrel::pdf::detail
