#pragma once

#include <QString>

namespace tavrel {

// A member whose SBV mark after an import is set and differs from the mark it had
// before (set by hand in the member list). The import screens ask which to keep.
struct SbvConflict {
    QString memberId;
    QString memberName;    // first name, a blank, last name, trimmed
    QString existingValue; // the mark before the import
    QString importedValue; // the mark after the import

    bool operator==(const SbvConflict&) const = default;
};

} // namespace tavrel
