/*
 * Maps each export column key to a member field through a table of member pointers, and writes
 * chosen columns of a member list as a PDF table or a workbook. The keys are resolved once per
 * export into field pointers, and date texts go through a per-export cache. PDF header labels
 * receive soft hyphens at word joints so narrow columns break cleanly. The labels and headers come
 * from ColumnMappingService, chosen by whether the data mode is an election unit.
 */
#include "domain/export/member_list_exporter.h"

#include "core/utils/german_text.h"
#include "domain/import/column_mapping_service.h"

#include <QHash>

#include <variant>

namespace tavrel {

namespace {

using TextOf = std::optional<QString> MemberData::*;
using DateOf = std::optional<QDateTime> MemberData::*;
using RequiredOf = QString MemberData::*;
using FieldOf = std::variant<RequiredOf, TextOf, DateOf>;

// Where each column's value stands in the member row, in column order.
const QList<std::pair<QString, FieldOf>>& memberColumns()
{
    // This order is the column order, the order of fieldKeys and the basis of memberExportGroups'
    // positional slices, so inserting a column shifts those groups. Each entry points to a
    // required string, an optional text or an optional date.
    static const QList<std::pair<QString, FieldOf>> columns{
        {QStringLiteral("memberId"), &MemberData::memberId},
        {QStringLiteral("salutation"), &MemberData::salutation},
        {QStringLiteral("lastName"), &MemberData::lastName},
        {QStringLiteral("firstName"), &MemberData::firstName},
        {QStringLiteral("street"), &MemberData::street},
        {QStringLiteral("postalCode"), &MemberData::postalCode},
        {QStringLiteral("city"), &MemberData::city},
        {QStringLiteral("state"), &MemberData::state},
        {QStringLiteral("birthDate"), &MemberData::birthDate},
        {QStringLiteral("gender"), &MemberData::gender},
        {QStringLiteral("famRs"), &MemberData::famRs},
        {QStringLiteral("sbv"), &MemberData::sbv},
        {QStringLiteral("qlvAppId"), &MemberData::qlvAppId},
        {QStringLiteral("emailPrivate"), &MemberData::emailPrivate},
        {QStringLiteral("emailAih"), &MemberData::emailAih},
        {QStringLiteral("phonePrivate"), &MemberData::phonePrivate},
        {QStringLiteral("mobilePrivate"), &MemberData::mobilePrivate},
        {QStringLiteral("company1"), &MemberData::company1},
        {QStringLiteral("location1"), &MemberData::location1},
        {QStringLiteral("preferredLocation"), &MemberData::preferredLocation},
        {QStringLiteral("workLocation"), &MemberData::workLocation},
        {QStringLiteral("activity"), &MemberData::activity},
        {QStringLiteral("entryDate"), &MemberData::entryDate},
        {QStringLiteral("exitDate"), &MemberData::exitDate},
        {QStringLiteral("mteSince"), &MemberData::mteSince},
        {QStringLiteral("recruiterLastName"), &MemberData::recruiterLastName},
        {QStringLiteral("recruiterFirstName"), &MemberData::recruiterFirstName},
        {QStringLiteral("contributionGroup"), &MemberData::contributionGroup},
        {QStringLiteral("ogName"), &MemberData::ogName},
    };
    return columns;
}

const QHash<QString, FieldOf>& fieldsByKey()
{
    // The hash is built once from the column list; QHash::insert would let a later duplicate key
    // replace an earlier one.
    static const QHash<QString, FieldOf> byKey = [] {
        QHash<QString, FieldOf> map;
        for (const auto& [key, field] : memberColumns())
            map.insert(key, field);
        return map;
    }();
    return byKey;
}

QStringList columnTexts(const QStringList& keys, const OrderedTextMap& texts)
{
    QStringList out;
    out.reserve(keys.size());
    // When the texts hold no label for a key, the raw key stands as the header.
    for (const QString& key : keys)
        out << texts.value(key).value_or(key);
    return out;
}

// The long words of the column labels with the joints of their compounds (and of a
// prefix where a joint alone leaves a piece too wide), where a narrow column of the
// PDF may break them.
const QHash<QString, QString>& labelJoints()
{
    static const QHash<QString, QString> joints = [] {
        QHash<QString, QString> map;
        for (const char* word :
             {"Nach|name", "Vor|name", "Bundes|land", "Geburts|datum", "Ge|schlecht", "Familien|rechts|schutz",
              "Schwer|behinderten|vertretung", "Amts|inhaber", "Unter|nehmen", "Wahl|betrieb", "Arbeits|ort",
              "Tätig|keit", "Ein|tritts|datum", "Aus|tritts|datum", "Beitrags|gruppe", "Brief|anrede"}) {
            const QString marked = QString::fromUtf8(word);
            // For example, "Familien|rechts|schutz" becomes the key "Familienrechtsschutz", mapped
            // to the same word with a soft hyphen at each joint.
            map.insert(QString(marked).remove(QLatin1Char('|')), QString(marked).replace(QLatin1Char('|'), QChar::SoftHyphen));
        }
        return map;
    }();
    return joints;
}

// A column label as the PDF table's header shows it: soft hyphens at the joints of
// its long words, so that a narrow column breaks "Familienrechtsschutz" into
// "Familien-" and "rechtsschutz", not somewhere inside a syllable; a field key that
// stands for a missing label is marked before each of its inner capitals. Only the
// PDF gets the marks: the screen and the workbook show the labels as they are.
QString breakableLabel(const QString& label)
{
    QString marked;
    marked.reserve(label.size() + 4);
    qsizetype start = 0;
    // Splits the label into runs of letters and copies everything else unchanged. QChar::isLetter
    // counts umlauts, so "Tätigkeit" stays one word.
    while (start < label.size()) {
        qsizetype end = start;
        while (end < label.size() && label[end].isLetter())
            ++end;
        if (end == start) {
            marked += label[start++];
            continue;
        }
        const QString word = label.sliced(start, end - start);
        // The lookup is an exact, case-sensitive match against the words in the joints table.
        if (const auto known = labelJoints().constFind(word); known != labelJoints().constEnd()) {
            marked += *known;
        } else {
            // Unknown words get a soft hyphen where a lower-case letter meets an upper-case one.
            // For example, "recruiterLastName" is marked before "Last" and before "Name".
            for (qsizetype i = 0; i < word.size(); ++i) {
                if (i > 0 && word[i].isUpper() && word[i - 1].isLower())
                    marked += QChar::SoftHyphen;
                marked += word[i];
            }
        }
        start = end;
    }
    return marked;
}

// The keys' fields looked up once for all rows.
std::vector<const FieldOf*> exportFieldsOf(const QStringList& keys)
{
    std::vector<const FieldOf*> fields;
    fields.reserve(std::size_t(keys.size()));
    for (const QString& key : keys) {
        auto found = fieldsByKey().constFind(key);
        // An unknown key gives nullptr, which valueOf turns into an empty cell.
        fields.push_back(found == fieldsByKey().constEnd() ? nullptr : &*found);
    }
    return fields;
}

// The dates of one export as texts, each distinct time formatted once: members share
// their days, and turning a time into a local date is not cheap.
class DateTexts {
public:
    explicit DateTexts(const DateFormatter& format) : m_format(format) {}
    QString operator()(const std::optional<QDateTime>& time)
    {
        if (!time)
            return {};
        // Milliseconds since the epoch are the key, so equal instants share one text. The cache
        // lives as long as this object, which is one export.
        const qint64 key = time->toMSecsSinceEpoch();
        auto known = m_texts.constFind(key);
        if (known == m_texts.constEnd())
            known = m_texts.insert(key, m_format.format(*time));
        return *known;
    }

private:
    // Only a reference is held, so the formatter must outlive this object.
    const DateFormatter& m_format;
    QHash<qint64, QString> m_texts;
};

QString valueOf(const MemberData& member, const FieldOf* field, DateTexts& dates)
{
    if (!field)
        return {};
    return std::visit(
        [&](auto pointer) -> QString {
            using P = decltype(pointer);
            // A required string is returned as it is, an unset optional text becomes empty, and
            // dates go through the cache.
            if constexpr (std::is_same_v<P, RequiredOf>)
                return member.*pointer;
            else if constexpr (std::is_same_v<P, TextOf>)
                return (member.*pointer).value_or(QString());
            else
                return dates(member.*pointer);
        },
        *field);
}

} // namespace

QStringList MemberListExporter::fieldKeys()
{
    QStringList keys;
    // The key list is rebuilt from the column table on every call.
    for (const auto& column : memberColumns())
        keys << column.first;
    return keys;
}

QString MemberListExporter::memberFieldValue(const MemberData& member, const QString& key) const
{
    auto found = fieldsByKey().constFind(key);
    // A fresh cache is used for this single value; nothing is shared between calls.
    DateTexts dates(dateFormat);
    return valueOf(member, found == fieldsByKey().constEnd() ? nullptr : &*found, dates);
}

QByteArray MemberListExporter::exportMembersToPdf(const QList<MemberData>& members, const QStringList& keys,
                                                  const FieldLabels& labels, ExportTask& task) const
{
    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Mitgliederliste");
    // The same count text appears in the header line and in the closing total.
    const QString count = germanMemberCount(members.size());
    pdf::Section& section = addListSection(
        doc, listHeader(QStringLiteral("Mitgliederliste"), 20,
                        QStringLiteral("Erstellt am: ") + todayText() + QStringLiteral("  \u2022  ") + count, 9, 4));
    // With no members the PDF holds only the header and this note, with no table and no total.
    if (members.isEmpty()) {
        section.body.push_back(pdf::text(QStringLiteral("Keine Mitglieder vorhanden.")));
        return writeDocument(std::move(doc), task);
    }
    const pdf::TextStyle style = pdf::TextStyle::ofSize(7);
    QStringList headers = columnTexts(keys, labels);
    for (QString& header : headers)
        header = breakableLabel(header);
    pdf::Table table = textTable(headers, style.asBold(), exportColours::lightGreen, pdf::Edges::all(4), 0.5);
    const std::vector<const FieldOf*> fields = exportFieldsOf(keys);
    DateTexts dates(dateFormat);
    table.rows.reserve(std::size_t(members.size()));
    QStringList cells;
    for (qsizetype i = 0; i < members.size(); ++i) {
        // Cancellation is checked at rows 0, 1024, 2048 and so on, so a cancel takes effect within
        // at most 1024 more rows.
        if (i % 1024 == 0)
            task.throwIfCancelled();
        // One cell list is reused for every row instead of building a new one each time.
        cells.clear();
        for (const FieldOf* field : fields)
            cells << valueOf(members[i], field, dates);
        addTextRow(table, cells, style);
    }
    section.body.push_back(pdf::table(std::move(table)));
    section.body.push_back(pdf::spacer(12));
    section.body.push_back(pdf::text(QStringLiteral("Gesamt: ") + count, pdf::TextStyle::ofSize(9).asBold()));
    return writeDocument(std::move(doc), task, 0.05);
}

QByteArray MemberListExporter::exportMembersToExcel(const QList<MemberData>& members, const QStringList& keys,
                                                    const ColumnMapping& headers, ExportTask& task) const
{
    const std::vector<const FieldOf*> fields = exportFieldsOf(keys);
    DateTexts dates(dateFormat);
    // Captured by reference and cleared on each call, so one buffer serves every row.
    QList<WorkbookValue> row;
    return writeWorkbook(
        QStringLiteral("Mitglieder"), columnTexts(keys, headers), exportColours::green, members.size(),
        [&](qsizetype i) {
            row.clear();
            for (const FieldOf* field : fields)
                row << WorkbookValue(valueOf(members[i], field, dates));
            return row;
        },
        task);
}

FieldLabels MemberListExporter::labelsFor(DataMode mode)
{
    // Election-unit mode takes listenfuehrerFieldLabels, and any other mode takes
    // stammdatenFieldLabels.
    return mode.isElectionUnit() ? ColumnMappingService::listenfuehrerFieldLabels()
                                 : ColumnMappingService::stammdatenFieldLabels();
}

ColumnMapping MemberListExporter::headersFor(DataMode mode, const ColumnMappingService& mappings)
{
    // Election-unit mode uses the given service's LF mapping, and any other mode its XLSX mapping.
    return mode.isElectionUnit() ? mappings.getLfMapping() : mappings.getXlsxMapping();
}

} // namespace tavrel
