#pragma once

// JSON from files that come from outside (configuration files, call lists, result
// files), read into a document within bounds that the reader sets: how deep it nests,
// how many elements each list may hold, how much memory the document may take against
// the size of the text, and no key twice in one object. A file that oversteps a bound
// is refused while it is being read, at the first value too many, so that neither time
// nor memory grows with what a crafted file asks for. Reading takes time linear in the
// text and can be stopped between values.

#include "core/exceptions.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace tavrel {

struct JsonReadLimits {
    // Arrays and objects inside each other; the document itself is level 1.
    int maxDepth = 32;
    // How many elements an array may hold, by the key under which it stands in its
    // object. Arrays under other keys, inside arrays or at the top take defaultMaxElements.
    std::map<std::string, std::size_t, std::less<>> maxElementsByKey;
    std::size_t defaultMaxElements = 1'000'000;
    // The memory the document may take, estimated while it is built: this many times
    // the size of the text, plus memoryFloor. A real file's values are far larger than
    // the bookkeeping of the document; a file of nothing but tiny values is not.
    double memoryFactor = 8.0;
    std::size_t memoryFloor = std::size_t(1) << 20;
    // Called every few thousand values: a long read stops here when the caller throws
    // (a cancelled job). May be empty.
    std::function<void()> checkpoint;
};

// Why a text was refused.
enum class JsonReadFailure {
    syntax,       // not JSON
    incomplete,   // ends in the middle
    encoding,     // not UTF-8, or a lone surrogate escape
    number,       // a number beyond what a double holds
    tooDeep,      // nested deeper than maxDepth
    tooManyElements,
    tooLarge,     // the memory bound
    duplicateKey,
};

// A text refused by readBoundedJson; the message is a complete German sentence that
// names what was wrong (and where, when it is known), to follow a reader's own prefix.
class JsonReadError : public AppException {
public:
    JsonReadError(JsonReadFailure kind, QString message) : AppException(std::move(message)), m_kind(kind) {}
    JsonReadFailure kind() const { return m_kind; }

private:
    JsonReadFailure m_kind;
};

// The document that `text` holds (UTF-8, a leading byte-order mark allowed). Throws
// JsonReadError, and whatever the checkpoint throws.
nlohmann::json readBoundedJson(const QByteArray& text, const JsonReadLimits& limits);

} // namespace tavrel
