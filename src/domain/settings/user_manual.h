#pragma once

// The built-in user manual: its sections in the local group's and the election unit's
// variant. The texts say what this program does on a Linux desktop (reminders only while
// it runs, links handed to the desktop's programs), not what other systems would do.

#include "core/data_mode.h"

#include <QList>
#include <QString>

namespace tavrel {

// What a section is about; the screen picks its symbol by it.
enum class ManualTopic {
    modes,
    firstSteps,
    dashboard,
    customiseDashboard,
    birthdaysAndJubilees,
    members,
    memberExport,
    youth,
    sbv,
    categories,
    committees,
    movements,
    groupEmail,
    outdatedData,
    familienrechtsschutz,
    templates,
    customFields,
    configBackup,
    importConfig,
    notifications,
    phoneList,
    moreSettings,
    tips,
};

struct ManualSection {
    ManualTopic topic;
    QString title;
    QString text; // plain text: lines, "•" bullets, "-" sub-items and numbered steps
};

// "Benutzerhandbuch", in the election unit's mode "WB Benutzerhandbuch".
QString userManualTitle(DataMode mode);
// The sections in reading order.
QList<ManualSection> userManualSections(DataMode mode);
// The line below the sections.
QString userManualVersionLine();

} // namespace tavrel
