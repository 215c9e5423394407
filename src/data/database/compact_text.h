#pragma once

// Texts of the member lists in the room of one pointer.
//
// A list holds some fifteen optional texts for each of a hundred thousand members; as
// QStrings (three words each) they took more memory than the texts themselves. Here a
// text is a pointer to its characters inside a shared block of UTF-16; the eight bytes
// in front of the characters say how long the text is and where its block begins, and
// the block counts its users as a QString's data does (a block lives as long as one of
// its texts does). A text handed out as QString shares the block instead of copying.

#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>

namespace tavrel {

// A text a member may lack: absent (a null pointer) or present, possibly empty, so that
// absent and empty stay apart. Reads like the std::optional<QString> of the whole
// record, so that one rule serves both.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {} // NOLINT(google-explicit-constructor)
    OptionalText(QStringView text); // NOLINT(google-explicit-constructor)
    OptionalText(const QString& text) : OptionalText(QStringView(text)) {} // NOLINT(google-explicit-constructor)
    OptionalText(const std::optional<QString>& text) // NOLINT(google-explicit-constructor)
        : OptionalText(text ? OptionalText(QStringView(*text)) : OptionalText())
    {
    }
    OptionalText(const OptionalText& other) noexcept : m_chars(other.m_chars) { retain(); }
    OptionalText(OptionalText&& other) noexcept : m_chars(std::exchange(other.m_chars, nullptr)) {}
    OptionalText& operator=(const OptionalText& other) noexcept
    {
        OptionalText copy(other);
        std::swap(m_chars, copy.m_chars);
        return *this;
    }
    OptionalText& operator=(OptionalText&& other) noexcept
    {
        OptionalText moved(std::move(other));
        std::swap(m_chars, moved.m_chars);
        return *this;
    }
    ~OptionalText() { release(); }

    explicit operator bool() const { return m_chars != nullptr; }
    bool has_value() const { return m_chars != nullptr; }
    // The text as a QString that shares the block (a null QString when absent).
    QString operator*() const;
    // `text->size()` and the like, on a QString that shares the block.
    struct Arrow {
        QString text;
        const QString* operator->() const { return &text; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    // The characters without taking a share of the block: valid while this text lives.
    QStringView view() const { return m_chars ? QStringView(m_chars, length()) : QStringView(); }
    QString value_or(const QString& otherwise) const { return m_chars ? **this : otherwise; }
    operator std::optional<QString>() const // NOLINT(google-explicit-constructor)
    {
        return m_chars ? std::optional<QString>(**this) : std::nullopt;
    }

    friend bool operator==(const OptionalText& a, const OptionalText& b)
    {
        return bool(a) == bool(b) && a.view() == b.view();
    }

private:
    friend class TextBlockWriter;
    explicit OptionalText(const char16_t* adopted) : m_chars(adopted) {}

    qsizetype length() const;
    QTypedArrayData<char16_t>* block() const;
    void retain() const
    {
        if (m_chars)
            block()->ref();
    }
    void release();

    const char16_t* m_chars = nullptr;
};

// Writes texts into large blocks one after the other; each text it hands out holds a
// share of its block. A writer belongs to one thread.
class TextBlockWriter {
public:
    // `blockChars`: the room of each block, in UTF-16 code units.
    explicit TextBlockWriter(qsizetype blockChars = qsizetype(1) << 16) : m_blockChars(blockChars) {}

    // Converted as QString::fromUtf8 does: a byte order mark in front dropped, bytes that
    // are not UTF-8 as replacement characters, each text on its own.
    OptionalText add(std::string_view utf8);
    OptionalText add(QStringView text);

private:
    char16_t* reserve(qsizetype chars);
    OptionalText finish(char16_t* chars, qsizetype length);

    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    qsizetype m_blockChars;
    QString m_block;
    char16_t* m_blockStart = nullptr;
    qsizetype m_used = 0;
};

} // namespace tavrel
