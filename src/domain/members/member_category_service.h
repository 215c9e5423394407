#pragma once

#include "core/data_mode.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// The three member categories that are computed from member data.
enum class MemberCategory { senioren, beamte, frauenvertretung };

// A colour family: base tone (500) with a lighter (200) and a darker (700) shade.
struct ColorFamily {
    QColor shade200;
    QColor shade500;
    QColor shade700;
};

struct MemberCategoryMeta {
    QString label;
    QString icon; // symbolic name of the icon
    ColorFamily color;
    QString emailSubject;
    QString key;

    static const MemberCategoryMeta& of(MemberCategory category);
};

// Rules that put members into groups. Null texts never match.
class MemberCategoryService {
public:
    // What marks a seniors' contribution group: "senior", "pension" or "rentner" in the
    // lower-cased text.
    static const QStringList& seniorGroupWords();
    static bool isSeniorGroup(const std::optional<QString>& contributionGroup);
    static bool isBeamterGroup(const std::optional<QString>& contributionGroup);
    static bool isSenior(const MemberListRow& member);
    static bool isBeamter(const MemberListRow& member);
    static bool isFemaleGender(const std::optional<QString>& gender);
    static bool isFemale(const MemberListRow& member);
    static bool isDiversGender(const std::optional<QString>& gender);
    static bool isDivers(const MemberListRow& member);
    static bool isFrauenvertretung(const MemberListRow& member, bool includeDivers);

private:
    static bool groupContains(const std::optional<QString>& text,
                              std::initializer_list<const char*> fragments);
};

// Operations on a category value.
struct MemberCategoryX {
    static bool matches(MemberCategory category, const MemberListRow& member, bool includeDivers);
    // Seniors and civil servants have no list of their own in the election unit.
    static bool isAvailableInMode(MemberCategory category, DataMode mode);
};

// Whether the member belongs to the group named by `key` ("jugend", "sbv", "senioren",
// "beamte", "frauenvertretung"; any other key selects everyone) in `mode`. The youth
// test uses `now` as the current local date and time.
bool groupFilterMatches(const MemberListRow& member, const QString& key, DataMode mode,
                        const QDateTime& now);
bool groupFilterMatches(const MemberListRow& member, const QString& key, DataMode mode);

// The SBV mark: only the exact text "1" marks a member.
template <typename Member>
bool isSbv(const Member& member)
{
    return member.sbv && *member.sbv == QLatin1String("1");
}

} // namespace tavrel
