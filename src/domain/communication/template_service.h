#pragma once

#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// Fills message templates: double-brace placeholders ("{{firstName}}" ...) are replaced
// by a member's data and the sender's signature. Unknown placeholders stay as written.
// Each text is filled in one pass: placeholders inside inserted values (a member's
// imported name, the signature's own values) stay as they are.
class TemplateService {
public:
    // Which placeholders a text is filled with: a message to a member (member data and
    // "{{signature}}"), the jubilee greeting (also "{{jubileeYears}}"), or the signature
    // (the sender's data).
    enum class TemplateKind { memberMessage, jubileeMessage, signature };

    // `signature` absent: "{{signature}}" stays; `jubileeYears` absent: "{{jubileeYears}}"
    // stays.
    static QString fillTemplate(const QString& templateText, const MemberData& member,
                                const SettingsData& settings,
                                const std::optional<QString>& signature,
                                std::optional<int> jubileeYears = std::nullopt);
    static QString fillSignature(const QString& signature, const SettingsData& settings);
    // The signature that messages to a member carry: the stored one, the empty text
    // while none is stored (so that "{{signature}}" never reaches a member).
    static std::optional<QString> storedSignature(const SettingsData& settings);
    // The body of one e-mail to many members: the member placeholders first-name,
    // last-name, member number, company and location removed, then "{{signature}}"
    // filled with the stored signature (none: the empty text). Every other placeholder
    // stays as written.
    static QString fillBulkTemplate(const QString& templateText, const SettingsData& settings);

    // The placeholders ("{{name}}", each once, in order of appearance) that a text of the
    // kind would keep as written because nothing fills them: a misspelt name, a name
    // with blanks, or one that belongs to the other kind.
    static QStringList unknownPlaceholders(const QString& text, TemplateKind kind);

    // The family-legal-protection flag as "Ja" or "Nein".
    static QString famRsText(const std::optional<QString>& famRs);
};

} // namespace tavrel
