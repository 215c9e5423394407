#pragma once

// A small streaming XML reader for the large parts of a workbook (worksheets, shared
// strings): it holds one buffer of input, never the document. It knows elements,
// attributes, character data, CDATA, comments and processing instructions; a
// document type declaration is refused. Names are given without their prefix.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// Input that is not well-formed enough to read on; what() is a German text (UTF-8)
// that the readers above put into their messages.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A single tag or text run longer than the reader takes: no workbook part has one.
class XmlLimitError : public XmlError {
public:
    using XmlError::XmlError;
};

// Input whose bytes are not UTF-8, the only encoding of a workbook's parts.
class XmlEncodingError : public XmlError {
public:
    using XmlError::XmlError;
};

// Checks text for UTF-8 piece by piece, a character cut between two pieces included:
// no byte that cannot stand where it stands, no overlong form, no surrogate, nothing
// beyond U+10FFFF.
class Utf8Checker {
public:
    // False at the first byte that cannot be UTF-8.
    bool add(std::string_view bytes);
    // Whether the text read so far ends with a whole character.
    bool complete() const { return m_need == 0; }

private:
    int m_need = 0; // continuation bytes still to come
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Whether the bytes are UTF-8 text, from the first character to the last.
bool isUtf8(std::string_view bytes);

class XmlPullReader {
public:
    // Fills the buffer with up to max bytes; 0 at the end of the input.
    using Source = std::function<qint64(char* buffer, qint64 max)>;

    enum class Token { StartElement, EndElement, Characters, EndOfDocument };

    struct Attribute {
        std::string_view name; // without prefix
        std::string_view value; // raw, entities not yet resolved
    };

    explicit XmlPullReader(Source source);

    // Throws XmlError for input that is not well-formed enough to read on, and
    // XmlEncodingError as soon as the input holds bytes that are not UTF-8.
    Token next();

    // Valid until the next call of next().
    std::string_view name() const { return m_name; }
    // The raw attribute value, entities not yet resolved.
    std::optional<std::string_view> rawAttribute(std::string_view localName) const;
    // All attributes of the current start tag, in their order; valid until next().
    std::span<const Attribute> attributes() const { return m_attributes; }
    std::optional<std::string> attribute(std::string_view localName) const;
    // Appends the character data of the current Characters token, entities resolved.
    void appendText(std::string& out) const;
    // Right after a StartElement: when the element holds nothing but text (or nothing)
    // and its end tag is already in the buffer, appends the text, entities resolved,
    // and reads past the end tag, as the Characters and EndElement tokens would have;
    // true then. False leaves everything as it was, for reading token by token. The
    // values of cells and shared texts are such elements: one call instead of two tokens.
    bool takeSimpleText(std::string& out);
    int depth() const { return m_depth; }

private:
    bool fill();
    size_t find(std::string_view needle, size_t from);
    size_t findTagEnd(size_t from);
    Token readTag();
    // Reads the tag at m_pos in one pass over the buffer; nothing when the buffer ends
    // before the tag does.
    std::optional<Token> scanTag();

    // What the buffer holds: m_buffer up to m_end.
    std::string_view buffered() const { return {m_buffer.data(), m_end}; }

    Source m_source;
    std::string m_buffer;
    size_t m_end = 0;
    size_t m_pos = 0;
    bool m_eof = false;
    // Every byte is checked as it comes in, before any of it is read.
    Utf8Checker m_utf8;
    int m_depth = 0;
    bool m_pendingEnd = false;
    bool m_cdata = false;
    std::string_view m_name;
    std::string_view m_text;
    std::vector<Attribute> m_attributes;
    // Qualified names of the open elements, one after the other, and where each ends.
    std::string m_openNames;
    std::vector<size_t> m_openEnds;
};

// Resolves the five predefined entities and character references.
void appendUnescaped(std::string_view raw, std::string& out);
// Appends one code point as UTF-8; a lone surrogate becomes U+FFFD.
void appendUtf8(std::uint32_t code, std::string& out);

} // namespace tavrel
