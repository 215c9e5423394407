#pragma once

// Contribution groups that the out-of-date and family-legal-protection lists leave out
// unless the user lets them in, in the order of their switches. The dashboard's tiles
// count those lists with the same groups left out.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

enum class ExcludedGroup { seniors, widowed, parentalLeave, minimumContribution };

struct ExcludedGroupDef {
    ExcludedGroup group;
    QString label;
    QStringList words; // looked for in the lower-cased contribution group
};

const QList<ExcludedGroupDef>& excludedGroupDefs();

// The words of the groups that stay out, lower-cased; with nothing let in, the words of
// every group (the lists' defaults).
QStringList wordsLeftOut(const QSet<ExcludedGroup>& letIn = {});

// A member passes unless its contribution group contains a word of a group that is not
// let in; an absent group passes.
bool passesGroupTest(const std::optional<QString>& contributionGroup, const QSet<ExcludedGroup>& letIn);

} // namespace tavrel
