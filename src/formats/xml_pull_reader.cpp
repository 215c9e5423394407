/*
 * Pulls tokens from XML that arrives in chunks from a source callback, checking as it reads that
 * the bytes are UTF-8 and that no tag or text outgrows the buffer limit. fill() compacts the
 * unread bytes to the front of one growing buffer and appends the next chunk; find(),
 * findTagEnd(), next() and scanTag() work with offsets relative to m_pos, so those offsets survive
 * a refill. Open elements are tracked as their qualified names concatenated in m_openNames, with
 * m_openEnds marking where each ends, so end tags are matched without allocating per element.
 * Names, attribute values and text are views into the buffer, valid only until the reader reads
 * on; appendUnescaped() and appendUtf8() turn the raw bytes into text.
 */
#include "formats/xml_pull_reader.h"

#include <charconv>
#include <cstring>
#include <string>

namespace tavrel {

namespace {

// Each refill asks the source for at most 64 KiB.
constexpr size_t kChunk = 1 << 16;
// A single tag or text run longer than this is not a workbook part we can take.
constexpr size_t kMaxToken = size_t(256) << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are a few characters: a plain loop beats a library call.
std::string_view localPart(std::string_view qualified)
{
    // Only the first colon separates prefix from local name: "x:r" gives "r", and a name without a
    // colon is returned whole.
    for (size_t i = 0; i < qualified.size(); ++i)
        if (qualified[i] == ':')
            return qualified.substr(i + 1);
    return qualified;
}

// Byte-for-byte equality; both names come straight from the buffer, so no normalisation takes
// place.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool Utf8Checker::add(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Inside a multi-byte sequence: m_need, m_low and m_high are members, so a sequence cut
        // between two chunks is checked across two calls.
        if (m_need > 0) {
            const unsigned char c = p[i++];
            if (c < m_low || c > m_high)
                return false;
            // Only the first continuation byte has a narrowed range; the rest take any of 0x80 to
            // 0xBF.
            m_low = 0x80;
            m_high = 0xBF;
            --m_need;
            continue;
        }
        // Plain ASCII, the most of every workbook, eight bytes at a time.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i == n)
            break;
        const unsigned char lead = p[i++];
        if (lead < 0x80)
            continue;
        // 0xC0 and 0xC1 start no valid sequence (they can only encode overlong ASCII), and neither
        // do 0xF5 and above nor a stray continuation byte; all of those reach the final else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            m_need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            m_need = 2;
            // For example E0 9F 80 would be an overlong form of U+07FF, so after E0 the next byte
            // must be at least 0xA0.
            if (lead == 0xE0)
                m_low = 0xA0; // no overlong form
            else if (lead == 0xED)
                m_high = 0x9F; // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            m_need = 3;
            if (lead == 0xF0)
                m_low = 0x90; // no overlong form
            else if (lead == 0xF4)
                m_high = 0x8F; // nothing beyond U+10FFFF
        } else {
            return false;
        }
    }
    return true;
}

bool isUtf8(std::string_view bytes)
{
    Utf8Checker checker;
    // add() alone accepts a sequence that stops halfway, so the end of input is also put to
    // complete().
    return checker.add(bytes) && checker.complete();
}

void appendUtf8(std::uint32_t code, std::string& out)
{
    // A code that UTF-8 cannot carry becomes U+FFFD rather than bytes no reader accepts.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

void appendUnescaped(std::string_view raw, std::string& out)
{
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        const size_t semi = raw.find(';', amp);
        // The semicolon must lie within 12 bytes of the ampersand, so an entity name has at most
        // 11 characters; a stray '&' in long text throws here instead of searching on.
        if (semi == std::string_view::npos || semi - amp > 12)
            throw XmlError("unvollständiger Entitätsverweis");
        const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
        if (entity == "lt")
            out.push_back('<');
        else if (entity == "gt")
            out.push_back('>');
        else if (entity == "amp")
            out.push_back('&');
        else if (entity == "quot")
            out.push_back('"');
        else if (entity == "apos")
            out.push_back('\'');
        else if (entity.size() > 1 && entity[0] == '#') {
            // "&#65;" and "&#x41;" both give "A"; a number too large for 32 bits makes from_chars
            // fail, which throws like any other bad reference.
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // An empty digit string, trailing junk, NUL, surrogates and codes beyond U+10FFFF are
            // all refused as character references.
            if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || code == 0
                || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                throw XmlError("ungültiger Zeichenverweis");
            appendUtf8(code, out);
        } else {
            throw XmlError("unbekannte Entität");
        }
        i = semi + 1;
    }
}

XmlPullReader::XmlPullReader(Source source) : m_source(std::move(source))
{
    // Room for two chunks at the start; fill() grows the buffer when a token needs more.
    m_buffer.resize(kChunk * 2);
}

bool XmlPullReader::fill()
{
    if (m_eof)
        return false;
    // Moving the unread bytes to the front rebases m_pos to 0; every position kept relative to
    // m_pos stays valid, but views into the buffer now point at other bytes.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    // After compaction everything buffered is still unread, so more than the limit means one token
    // is that long.
    if (m_end > kMaxToken)
        throw XmlLimitError("ein Tag oder Text ist länger als " + std::to_string(kMaxToken >> 20) + " MB");
    // The buffer is cleared only when it grows, not on every refill.
    if (m_end < m_end + kChunk)
        m_buffer.resize(m_end + kChunk);
    const qint64 n = m_source(m_buffer.data() + m_end, qint64(kChunk));
    const size_t added = size_t(std::max<qint64>(n, 0));
    // A source returning 0 or less marks the end; at that point a sequence still open in the
    // checker is an encoding error too.
    if (!m_utf8.add(std::string_view(m_buffer.data() + m_end, added)) || (n <= 0 && !m_utf8.complete()))
        throw XmlEncodingError("kein gültiges UTF-8");
    m_end += added;
    if (n <= 0)
        m_eof = true;
    return n > 0;
}

// Position of needle at or after m_pos + from (relative to m_pos), reading more input
// as needed; npos at the end of the input.
size_t XmlPullReader::find(std::string_view needle, size_t from)
{
    for (;;) {
        const size_t at = buffered().find(needle, m_pos + from);
        if (at != std::string::npos)
            return at - m_pos;
        // Keep the part that may hold the start of the needle.
        const size_t scanned = m_end - m_pos;
        from = scanned >= needle.size() ? scanned - needle.size() + 1 : 0;
        if (!fill())
            return std::string::npos;
    }
}

// Position of the '>' that closes the tag starting at m_pos, quotes respected.
size_t XmlPullReader::findTagEnd(size_t from)
{
    char quote = 0;
    size_t i = from;
    // Both i and the open quote survive a refill, since i counts from m_pos, so no byte is scanned
    // twice.
    for (;;) {
        const char* data = m_buffer.data() + m_pos;
        const size_t size = m_end - m_pos;
        for (; i < size; ++i) {
            const char c = data[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        if (!fill())
            throw XmlError("nicht abgeschlossenes Tag");
    }
}

XmlPullReader::Token XmlPullReader::next()
{
    // A self-closing tag was returned as StartElement; its end is handed out on the following
    // call.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        --m_depth;
        return Token::EndElement;
    }
    for (;;) {
        // Input that ends inside an element is an error; only a complete document returns
        // EndOfDocument.
        if (m_pos >= m_end && !fill()) {
            if (m_depth != 0)
                throw XmlError("unerwartetes Ende des Dokuments");
            return Token::EndOfDocument;
        }
        if (m_buffer[m_pos] != '<') {
            const size_t lt = find("<", 0);
            // Text runs to the next '<' or, when none follows, to the end of input.
            const size_t length = lt == std::string::npos ? m_end - m_pos : lt;
            m_text = buffered().substr(m_pos, length);
            m_cdata = false;
            m_pos += length;
            return Token::Characters;
        }
        if (m_end - m_pos < 2)
            fill();
        // Elements are nearly every tag; the rest start with "<?" or "<!".
        if (m_pos + 1 >= m_end || (m_buffer[m_pos + 1] != '?' && m_buffer[m_pos + 1] != '!'))
            return readTag();
        // Nine bytes are enough to tell "<![CDATA[" from "<!--" and "<?"; with less input left the
        // prefix tests simply fail.
        if (m_end - m_pos < 9)
            fill();
        const std::string_view head = buffered().substr(m_pos, 9);
        if (head.starts_with("<?")) {
            const size_t end = find("?>", 2);
            if (end == std::string::npos)
                throw XmlError("nicht abgeschlossene Verarbeitungsanweisung");
            // Processing instructions and comments are dropped, and the loop goes on to the next
            // token.
            m_pos += end + 2;
        } else if (head.starts_with("<!--")) {
            const size_t end = find("-->", 4);
            if (end == std::string::npos)
                throw XmlError("nicht abgeschlossener Kommentar");
            m_pos += end + 3;
        } else if (head.starts_with("<![CDATA[")) {
            const size_t end = find("]]>", 9);
            if (end == std::string::npos)
                throw XmlError("nicht abgeschlossener CDATA-Abschnitt");
            m_text = buffered().substr(m_pos + 9, end - 9);
            // Marks the text as literal, so appendText() does not resolve '&' in it.
            m_cdata = true;
            m_pos += end + 3;
            return Token::Characters;
        } else if (head.starts_with("<!")) {
            throw XmlError("Dokumenttyp-Deklarationen sind nicht erlaubt");
        } else {
            return readTag();
        }
    }
}

XmlPullReader::Token XmlPullReader::readTag()
{
    // The first scan gives up without error when the buffer ends inside the tag.
    if (const auto token = scanTag())
        return *token;
    // The tag goes on past the buffer: read on to its end first (once, so that a long
    // tag costs no repeated scans), then read it from the buffer that now holds it.
    findTagEnd(1);
    if (const auto token = scanTag())
        return *token;
    throw XmlError("nicht abgeschlossener Attributwert");
}

std::optional<XmlPullReader::Token> XmlPullReader::scanTag()
{
    const char* const begin = m_buffer.data() + m_pos;
    const char* const end = m_buffer.data() + m_end;
    const char* p = begin + 1;
    if (p == end)
        return std::nullopt;

    // End tag: the name runs to whitespace or '>'; anything between the name and '>' is skipped.
    if (*p == '/') {
        const char* const nameStart = ++p;
        const char* colon = nullptr;
        for (; p != end && *p != '>' && !isSpace(*p); ++p)
            if (*p == ':' && !colon)
                colon = p;
        const char* const close = p == end || *p == '>' ? p : static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
        if (!close || close == end)
            return std::nullopt;
        const std::string_view qualified(nameStart, size_t(p - nameStart));
        // The innermost open name starts where the one before it ends: with <a><bc> open,
        // m_openNames is "abc", m_openEnds is {1, 3}, so the name compared is "bc".
        const size_t openStart = m_openEnds.size() > 1 ? m_openEnds[m_openEnds.size() - 2] : 0;
        if (m_openEnds.empty() || !sameName(std::string_view(m_openNames).substr(openStart), qualified))
            throw XmlError("End-Tag passt nicht zum Start-Tag");
        m_openNames.resize(openStart);
        m_openEnds.pop_back();
        m_name = colon ? std::string_view(colon + 1, size_t(p - colon - 1)) : qualified;
        m_pos = size_t(close + 1 - m_buffer.data());
        --m_depth;
        return Token::EndElement;
    }

    const char* const nameStart = p;
    const char* colon = nullptr;
    // "/>" ends the name too, so <v/> yields the name "v".
    for (; p != end && *p != '>' && !isSpace(*p) && !(*p == '/' && p + 1 != end && p[1] == '>'); ++p)
        if (*p == ':' && !colon)
            colon = p;
    if (p == end)
        return std::nullopt;
    if (p == nameStart)
        throw XmlError("Element ohne Namen");
    const std::string_view qualified(nameStart, size_t(p - nameStart));
    const std::string_view name = colon ? std::string_view(colon + 1, size_t(p - colon - 1)) : qualified;
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        while (p != end && isSpace(*p))
            ++p;
        // Every place that reaches the buffer's end returns nullopt so readTag() can refill and
        // scan again from the tag's start.
        if (p == end)
            return std::nullopt;
        if (*p == '>')
            break;
        if (*p == '/') {
            if (p + 1 == end)
                return std::nullopt;
            if (p[1] == '>') {
                selfClosing = true;
                ++p;
                break;
            }
        }
        const char* const attributeStart = p;
        while (p != end && *p != '=' && *p != '>' && !isSpace(*p))
            ++p;
        const std::string_view attributeName(attributeStart, size_t(p - attributeStart));
        while (p != end && isSpace(*p))
            ++p;
        if (p == end)
            return std::nullopt;
        if (*p != '=')
            throw XmlError("Attribut ohne Wert");
        ++p;
        while (p != end && isSpace(*p))
            ++p;
        if (p == end)
            return std::nullopt;
        if (*p != '"' && *p != '\'')
            throw XmlError("Attributwert ohne Anführungszeichen");
        const char quote = *p++;
        const char* const valueStart = p;
        while (p != end && *p != quote)
            ++p;
        if (p == end)
            return std::nullopt;
        // Values stay escaped here; attribute() resolves them only when asked.
        m_attributes.push_back({localPart(attributeName), std::string_view(valueStart, size_t(p - valueStart))});
        ++p;
    }
    m_name = name;
    m_pos = size_t(p + 1 - m_buffer.data());
    ++m_depth;
    // A self-closing element counts towards m_depth but is never pushed, since its end is produced
    // by next() or takeSimpleText() without an end tag to match.
    m_pendingEnd = selfClosing;
    if (!selfClosing) {
        m_openNames.append(qualified);
        m_openEnds.push_back(m_openNames.size());
    }
    return Token::StartElement;
}

std::optional<std::string_view> XmlPullReader::rawAttribute(std::string_view localName) const
{
    for (const Attribute& a : m_attributes)
        if (sameName(a.name, localName))
            return a.value;
    return std::nullopt;
}

std::optional<std::string> XmlPullReader::attribute(std::string_view localName) const
{
    const auto raw = rawAttribute(localName);
    if (!raw)
        return std::nullopt;
    std::string out;
    appendUnescaped(*raw, out);
    return out;
}

// Reads the text of an element that holds nothing but text, such as <v>42</v>, in one step instead
// of Characters and EndElement tokens. Returns false, consuming nothing, when the text holds
// another tag or CDATA, or when the end tag is not yet fully buffered; the caller then falls back
// to next().
bool XmlPullReader::takeSimpleText(std::string& out)
{
    if (m_pendingEnd) { // <v/>: no text
        m_pendingEnd = false;
        --m_depth;
        return true;
    }
    if (m_openEnds.empty())
        return false;
    const char* const begin = m_buffer.data() + m_pos;
    const char* const end = m_buffer.data() + m_end;
    const auto* lt = static_cast<const char*>(std::memchr(begin, '<', size_t(end - begin)));
    const size_t openStart = m_openEnds.size() > 1 ? m_openEnds[m_openEnds.size() - 2] : 0;
    const std::string_view qualified = std::string_view(m_openNames).substr(openStart);
    // "</" name ">" must follow the text, all within the buffer.
    if (!lt || size_t(end - lt) < qualified.size() + 3 || lt[1] != '/' || lt[2 + qualified.size()] != '>'
        || !sameName(std::string_view(lt + 2, qualified.size()), qualified))
        return false;
    const std::string_view text(begin, size_t(lt - begin));
    if (text.find('&') == std::string_view::npos)
        out.append(text);
    else
        appendUnescaped(text, out);
    m_openNames.resize(openStart);
    m_openEnds.pop_back();
    m_pos = size_t(lt + qualified.size() + 3 - m_buffer.data());
    --m_depth;
    return true;
}

void XmlPullReader::appendText(std::string& out) const
{
    // CDATA text and text without '&' are copied as they are; only other text has entities
    // resolved.
    if (m_cdata || m_text.find('&') == std::string_view::npos)
        out.append(m_text);
    else
        appendUnescaped(m_text, out);
}

} // namespace tavrel
