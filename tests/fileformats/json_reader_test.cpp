// The bounded JSON reader that the configuration and call-list readers stand on: what it
// refuses, with which message, and that it refuses while reading, before a crafted file
// has cost the time or memory it asks for.

#include "domain/common/json_reader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

using namespace tavrel;
using Json = nlohmann::json;

namespace {

JsonReadLimits testLimits()
{
    JsonReadLimits limits;
    limits.maxDepth = 4;
    limits.maxElementsByKey = {{"members", 3}};
    limits.defaultMaxElements = 5;
    return limits;
}

QByteArray repeated(const QByteArray& head, const QByteArray& element, int count, const QByteArray& tail)
{
    QByteArray text = head;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += element;
    }
    return text + tail;
}

std::optional<JsonReadFailure> failureOf(const QByteArray& text, const JsonReadLimits& limits, QString* message = nullptr)
{
    try {
        readBoundedJson(text, limits);
        return std::nullopt;
    } catch (const JsonReadError& e) {
        if (message)
            *message = e.message();
        return e.kind();
    }
}

} // namespace

TEST(JsonReaderTest, ReadsWhatTheLibraryReads)
{
    const QByteArray text = R"({"version":1,"members":[{"a":"Müller","b":null},{"c":[1,2.5,-3]}],"d":true,"e":"x\u00e4"})";
    EXPECT_EQ(readBoundedJson(text, testLimits()), Json::parse(text.toStdString()));
    // A byte-order mark in front, as some editors write it.
    EXPECT_EQ(readBoundedJson("\xEF\xBB\xBF" + text, testLimits()), Json::parse(text.toStdString()));
    EXPECT_EQ(readBoundedJson("[]", testLimits()), Json::array());
    EXPECT_EQ(readBoundedJson(" \"only\" ", testLimits()), Json("only"));
}

struct RefusedCase {
    const char* name;
    QByteArray text;
    JsonReadFailure failure;
    const char* messagePart;
};

TEST(JsonReaderTest, RefusesWithTheReason)
{
    const RefusedCase cases[] = {
        {"not JSON", "{\"a\":tru}", JsonReadFailure::syntax, "kein gültiges JSON (Fehler bei Zeichen"},
        {"text after the document", "{} {}", JsonReadFailure::syntax, "kein gültiges JSON"},
        {"empty", "", JsonReadFailure::incomplete, "endet mitten in den Daten"},
        {"cut off", "{\"a\":[1,2", JsonReadFailure::incomplete, "unvollständig"},
        {"cut off in a text", "{\"a\":\"Mül", JsonReadFailure::incomplete, "unvollständig"},
        {"Latin-1 byte", "{\"a\":\"M\xFCller\"}", JsonReadFailure::encoding, "kein gültiges UTF-8, bei Zeichen"},
        {"lone surrogate", "{\"a\":\"\\ud800x\"}", JsonReadFailure::encoding, "kein gültiges UTF-8"},
        {"number beyond a double", "[1e400]", JsonReadFailure::number, "zu große Zahl"},
        {"too deep", "[[[[[1]]]]]", JsonReadFailure::tooDeep, "tiefer als 4 Ebenen"},
        {"too deep in objects", "{\"a\":{\"b\":{\"c\":{\"d\":{}}}}}", JsonReadFailure::tooDeep, "tiefer als 4 Ebenen"},
        {"named list too long", "{\"members\":[{},{},{},{}]}", JsonReadFailure::tooManyElements,
         "Die Liste \u201Emembers\u201C enthält mehr als 3 Einträge."},
        {"other list too long", "{\"notes\":[1,2,3,4,5,6]}", JsonReadFailure::tooManyElements,
         "\u201Enotes\u201C enthält mehr als 5 Einträge."},
        {"unnamed list too long", "[[1,2,3,4,5,6]]", JsonReadFailure::tooManyElements,
         "Eine Liste der Datei enthält mehr als 5 Einträge."},
        {"key twice", "{\"a\":1,\"b\":2,\"a\":3}", JsonReadFailure::duplicateKey,
         "Der Schlüssel \u201Ea\u201C steht mehrfach im selben Objekt."},
        {"key twice, the first null", "{\"members\":[{\"id\":null,\"id\":\"7\"}]}", JsonReadFailure::duplicateKey,
         "\u201Eid\u201C"},
    };
    for (const RefusedCase& c : cases) {
        QString message;
        EXPECT_EQ(failureOf(c.text, testLimits(), &message), c.failure) << c.name;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messagePart))) << c.name << ": " << message.toStdString();
    }
}

TEST(JsonReaderTest, TheSameKeyInDifferentObjectsIsNoDuplicate)
{
    EXPECT_NO_THROW(readBoundedJson(R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})", testLimits()));
}

TEST(JsonReaderTest, ALongKeyIsCutInTheMessage)
{
    const std::string key(100'000, 'k');
    QString message;
    failureOf(QByteArray::fromStdString("{\"" + key + "\":1,\"" + key + "\":2}"), testLimits(), &message);
    EXPECT_LT(message.size(), 120) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("kkk…"))) << message.toStdString();
}

// A file of tiny values asks for many times its size as a document; it is refused at the
// bound instead of after it was built. A file of real values of the same size is read.
TEST(JsonReaderTest, BoundsTheMemoryByTheSizeOfTheText)
{
    JsonReadLimits limits;
    limits.memoryFloor = 0;
    for (const QByteArray& element : {QByteArray("{}"), QByteArray("[]"), QByteArray("\"\""), QByteArray("{\"a\":0}")}) {
        const QByteArray tiny = repeated("[", element, 20'000, "]");
        EXPECT_EQ(failureOf(tiny, limits), JsonReadFailure::tooLarge) << element.toStdString();
    }
    const QByteArray member =
        R"({"memberId":"10234567","lastName":"Müller-Lüdenscheidt","firstName":"Hans","mobile":"0170 1234567",)"
        R"("landline":null,"street":"Hauptstraße 12","postalCode":"12345","city":"Musterstadt",)"
        R"("email":"hans.mueller@example.org","callNotes":["05.03.2025 14:30: zurückrufen"],"reached":true})";
    const QByteArray real = repeated(R"({"version":1,"members":[)", member, 2'000, "]}");
    EXPECT_EQ(failureOf(real, limits), std::nullopt);
}

TEST(JsonReaderTest, TheCheckpointStopsALongRead)
{
    struct Stopped {};
    int calls = 0;
    JsonReadLimits limits;
    limits.checkpoint = [&calls] {
        if (++calls == 2)
            throw Stopped();
    };
    const QByteArray text = repeated("[", "1", 100'000, "]");
    EXPECT_THROW(readBoundedJson(text, limits), Stopped);
    EXPECT_EQ(calls, 2);
}

// Many objects in one list are read in time linear in their number: a list far beyond
// its bound ends at the first element too many, whatever follows.
TEST(JsonReaderTest, StopsAtTheElementBoundWhileReading)
{
    JsonReadLimits limits;
    limits.maxElementsByKey = {{"members", 10}};
    int calls = 0;
    limits.checkpoint = [&calls] { ++calls; };
    const QByteArray text = repeated(R"({"members":[)", "{}", 400'000, "]}");
    EXPECT_EQ(failureOf(text, limits), JsonReadFailure::tooManyElements);
    EXPECT_EQ(calls, 0); // refused after a handful of values
}
