#include "data/database/compact_text.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

namespace tavrel {

namespace {

// In front of each text's characters: its length and the distance in bytes from its
// block's header to the characters, each 32 bits.
constexpr qsizetype kPrefixChars = 4;

quint32 prefixField(const char16_t* chars, int field)
{
    quint32 value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(chars - kPrefixChars) + field * sizeof(quint32), sizeof value);
    return value;
}

} // namespace

OptionalText::OptionalText(QStringView text) : OptionalText(TextBlockWriter(text.size() + kPrefixChars + 2).add(text)) {}

qsizetype OptionalText::length() const
{
    return qsizetype(prefixField(m_chars, 0));
}

QTypedArrayData<char16_t>* OptionalText::block() const
{
    const auto* bytes = reinterpret_cast<const char*>(m_chars) - prefixField(m_chars, 1);
    return reinterpret_cast<QTypedArrayData<char16_t>*>(const_cast<char*>(bytes));
}

QString OptionalText::operator*() const
{
    if (!m_chars)
        return QString();
    QTypedArrayData<char16_t>* const header = block();
    header->ref();
    return QString(QString::DataPointer(header, const_cast<char16_t*>(m_chars), length()));
}

void OptionalText::release()
{
    if (!m_chars)
        return;
    QTypedArrayData<char16_t>* const header = block();
    m_chars = nullptr;
    if (!header->deref())
        QTypedArrayData<char16_t>::deallocate(header);
}

char16_t* TextBlockWriter::reserve(qsizetype chars)
{
    // Each text's prefix starts at an even code unit, so that its 32-bit fields are
    // aligned (the block's characters begin aligned to more than that).
    m_used += m_used & 1;
    const qsizetype needed = kPrefixChars + chars + 1;
    if (m_block.isNull() || m_used + needed > m_block.size()) {
        // Written through the pointer taken here, while the block's only owner is this
        // writer; the texts handed out share it and never write to it.
        m_block = QString(std::max(m_blockChars, needed + 1), Qt::Uninitialized);
        m_blockStart = reinterpret_cast<char16_t*>(m_block.data());
        m_used = 0;
    }
    return m_blockStart + m_used + kPrefixChars;
}

OptionalText TextBlockWriter::finish(char16_t* chars, qsizetype length)
{
    QTypedArrayData<char16_t>* const header = m_block.data_ptr().d_ptr();
    const auto fields = std::array<quint32, 2>{
        quint32(length), quint32(reinterpret_cast<const char*>(chars) - reinterpret_cast<const char*>(header))};
    std::memcpy(chars - kPrefixChars, fields.data(), sizeof fields);
    chars[length] = u'\0';
    m_used = (chars - m_blockStart) + length + 1;
    header->ref();
    return OptionalText(chars);
}

OptionalText TextBlockWriter::add(std::string_view utf8)
{
    // UTF-8 never takes fewer code units than UTF-16 for the same text.
    char16_t* const chars = reserve(qsizetype(utf8.size()));
    const QChar* const end = m_decoder.appendToBuffer(reinterpret_cast<QChar*>(chars),
                                                      QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return finish(chars, reinterpret_cast<const char16_t*>(end) - chars);
}

OptionalText TextBlockWriter::add(QStringView text)
{
    char16_t* const chars = reserve(text.size());
    std::copy_n(text.utf16(), text.size(), chars);
    return finish(chars, text.size());
}

} // namespace tavrel
