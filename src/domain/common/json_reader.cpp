#include "domain/common/json_reader.h"

#include "core/utils/german_text.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

using Json = nlohmann::json;

// What the document's parts cost on the heap, near enough for a bound: the value in its
// container, a map node with its key, a container's own allocation, a string's buffer
// beyond the small-string room, each with the allocator's bookkeeping.
constexpr std::size_t kArrayElementCost = 32;   // 16 bytes a value, the vector's growth
constexpr std::size_t kObjectMemberCost = 96;   // tree node, key and value
constexpr std::size_t kContainerCost = 64;
constexpr std::size_t kStringCost = 48;
constexpr std::size_t kSmallStringRoom = 15;
constexpr std::size_t kAllocationOverhead = 16;
// How many values pass between two checkpoints.
constexpr std::size_t kCheckpointInterval = 4096;
// Keys in messages are cut to this many characters.
constexpr int kShownKeyLength = 40;

std::size_t stringCost(std::size_t length)
{
    return length > kSmallStringRoom ? length + 1 + kAllocationOverhead : 0;
}

QString jsonShownKey(const std::string& key)
{
    QString text = QString::fromUtf8(key.data(), qsizetype(std::min<std::size_t>(key.size(), kShownKeyLength * 4)));
    if (text.size() > kShownKeyLength || key.size() > kShownKeyLength * 4)
        text = text.left(kShownKeyLength) + QStringLiteral("…");
    return germanQuoted(text);
}

[[noreturn]] void refuseJson(JsonReadFailure kind, const QString& message)
{
    throw JsonReadError(kind, message);
}

// Builds the document as nlohmann's own DOM reader does (a stack of the open arrays and
// objects, the member that the next value fills), counting as it goes.
class BoundedDocumentBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BoundedDocumentBuilder(const JsonReadLimits& limits, std::size_t textSize)
        : m_limits(limits), m_textSize(textSize),
          m_memoryLimit(std::size_t(double(textSize) * limits.memoryFactor) + limits.memoryFloor)
    {
    }

    Json takeDocument() { return std::move(m_document); }

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(Json(v)); }
    bool string(string_t& v)
    {
        charge(kStringCost + stringCost(v.size()));
        return value(Json(std::move(v)));
    }
    bool binary(binary_t&) { return false; } // JSON text has none

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_array() { return close(); }

    bool key(string_t& name)
    {
        const std::size_t length = name.size();
        // One look-up finds a key given twice and places a new one.
        auto& members = m_open.back().container->get_ref<Json::object_t&>();
        const auto [at, added] = members.try_emplace(std::move(name));
        if (!added)
            refuseJson(JsonReadFailure::duplicateKey,
                 QStringLiteral("Der Schlüssel %1 steht mehrfach im selben Objekt.").arg(jsonShownKey(at->first)));
        charge(kObjectMemberCost + stringCost(length));
        m_lastKey = &at->first;
        m_member = &at->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        const std::string_view what = error.what();
        if (error.id == 406)
            refuseJson(JsonReadFailure::number,
                 QStringLiteral("Die Datei enthält eine zu große Zahl (bei Zeichen %1).").arg(germanCount(qint64(position))));
        if (what.find("UTF-8") != std::string_view::npos || what.find("surrogate") != std::string_view::npos)
            refuseJson(JsonReadFailure::encoding, invalidCharactersText(qint64(position)));
        const bool cutInText = position >= m_textSize && what.find("missing closing quote") != std::string_view::npos;
        if (cutInText || what.find("unexpected end of input") != std::string_view::npos)
            refuseJson(JsonReadFailure::incomplete, QStringLiteral("Die Datei endet mitten in den Daten (sie ist unvollständig)."));
        refuseJson(JsonReadFailure::syntax,
             QStringLiteral("Die Datei ist kein gültiges JSON (Fehler bei Zeichen %1).").arg(germanCount(qint64(position))));
    }

private:
    struct OpenValue {
        Json* container;
        std::size_t elements = 0;
        std::size_t maxElements = 0;
        std::string key; // of an array, for its message
        // A list whose elements go to the caller: the memory counted when it was opened,
        // which is all it keeps.
        const std::function<void(Json&)>* handler = nullptr;
        std::size_t memoryAtOpen = 0;
    };

    void charge(std::size_t bytes)
    {
        m_memory += bytes;
        if (m_memory > m_memoryLimit)
            refuseJson(JsonReadFailure::tooLarge,
                 QStringLiteral("Die Datei enthält ungewöhnlich viele kleine Werte (etwa leere Einträge) und wird "
                                "nicht gelesen, weil sie dafür zu viel Speicher bräuchte."));
        if (++m_values % kCheckpointInterval == 0 && m_limits.checkpoint)
            m_limits.checkpoint();
    }

    // Places a value where the reader stands: the document, the next element of the open
    // array, or the member whose key came last.
    Json* place(Json&& v)
    {
        if (m_open.empty()) {
            m_document = std::move(v);
            return &m_document;
        }
        OpenValue& parent = m_open.back();
        if (parent.container->is_array()) {
            if (++parent.elements > parent.maxElements) {
                const QString count = germanCount(qint64(parent.maxElements));
                refuseJson(JsonReadFailure::tooManyElements,
                     parent.key.empty()
                         ? QStringLiteral("Eine Liste der Datei enthält mehr als %1 Einträge.").arg(count)
                         : QStringLiteral("Die Liste %1 enthält mehr als %2 Einträge.").arg(jsonShownKey(parent.key), count));
            }
            charge(kArrayElementCost);
            parent.container->get_ref<Json::array_t&>().push_back(std::move(v));
            return &parent.container->get_ref<Json::array_t&>().back();
        }
        *m_member = std::move(v);
        return m_member;
    }

    bool value(Json&& v)
    {
        place(std::move(v));
        m_member = nullptr;
        handOverLast();
        return true;
    }

    // The element just completed in a list whose elements go to the caller is taken out
    // of the list and handed over; what it cost is no longer kept.
    void handOverLast()
    {
        if (m_open.empty() || !m_open.back().handler)
            return;
        OpenValue& list = m_open.back();
        auto& elements = list.container->get_ref<Json::array_t&>();
        Json element = std::move(elements.back());
        elements.pop_back();
        m_memory = list.memoryAtOpen;
        (*list.handler)(element);
    }

    bool open(Json::value_t type)
    {
        if (int(m_open.size()) >= m_limits.maxDepth)
            refuseJson(JsonReadFailure::tooDeep,
                 QStringLiteral("Die Daten sind tiefer als %1 Ebenen verschachtelt.").arg(m_limits.maxDepth));
        const bool inObject = !m_open.empty() && m_open.back().container->is_object();
        // The key the value stands under, in its object's node, which stays where it is.
        static const std::string unnamed;
        const std::string& key = inObject && m_lastKey ? *m_lastKey : unnamed;
        charge(kContainerCost);
        Json* container = place(Json(type));
        m_member = nullptr;
        OpenValue entry{container, 0, 0, {}};
        if (type == Json::value_t::array) {
            const auto limit = m_limits.maxElementsByKey.find(key);
            entry.maxElements = limit != m_limits.maxElementsByKey.end() ? limit->second : m_limits.defaultMaxElements;
            // Only the top-level object's lists are handed over element by element.
            if (inObject && m_open.size() == 1) {
                const auto handler = m_limits.elementHandlers.find(key);
                if (handler != m_limits.elementHandlers.end() && handler->second) {
                    entry.handler = &handler->second;
                    entry.memoryAtOpen = m_memory;
                }
            }
            entry.key = key;
        }
        m_open.push_back(std::move(entry));
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        m_member = nullptr;
        handOverLast();
        return true;
    }

    const JsonReadLimits& m_limits;
    const std::size_t m_textSize;
    const std::size_t m_memoryLimit;
    std::size_t m_memory = 0;
    std::size_t m_values = 0;
    Json m_document;
    std::vector<OpenValue> m_open;
    Json* m_member = nullptr;
    const std::string* m_lastKey = nullptr;
};

} // namespace

Json readBoundedJson(const QByteArray& text, const JsonReadLimits& limits)
{
    BoundedDocumentBuilder builder(limits, std::size_t(text.size()));
    Json::sax_parse(text.cbegin(), text.cend(), &builder, nlohmann::detail::input_format_t::json, true, false);
    return builder.takeDocument();
}

} // namespace tavrel
