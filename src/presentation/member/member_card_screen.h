#pragma once

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/platform/address_book.h"
#include "core/state/provider.h"
#include "core/widgets/icons.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/members_table.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QDialog;
class QScrollArea;
class QTimer;

namespace tavrel {

class WriteGate;

namespace state {
class ProviderWatcher;
}

// The page of one member: name and member number, a warning when the data have not
// been confirmed for more than a year, the four sections of stored data (filtered by
// the visible-field choice of the active mode), the member's custom fields, and the
// actions that reach the member: calls, a message, an e-mail, the data verification
// request and saving the member to the address book.
//
// The member row is shown as it was handed in; the active data mode, the settings and
// the custom fields are watched and the page rebuilds when they change.
class MemberCardScreen : public Page {
    Q_OBJECT
public:
    MemberCardScreen(state::ProviderContainer& container, MemberData member, QWidget* parent = nullptr);

    const MemberData& member() const { return m_member; }
    bool isWbMode() const { return m_wb; }

    // One row the member's data give, before the visible-field choice is applied.
    struct DataRow {
        QString label;
        QString key; // the visible-field key that governs the row
        QString value;
        bool operator==(const DataRow&) const = default;
    };
    struct DataSection {
        QString title;
        IconKind icon;
        QList<DataRow> rows;
    };
    // The four sections in order, each with the rows whose condition holds for `member`.
    static QList<DataSection> dataSections(const MemberData& member, const QDate& today);

    // `mteSince` lies strictly more than 365 days before `now`.
    static bool isDataOutdated(const MemberData& member, const QDateTime& now);
    // Whole years; on the birthday itself the new age.
    static int calculateAge(const QDate& birthDate, const QDate& today);
    // Trimmed and lower-cased "1", "ja", "yes" or "true" give "Ja", anything else "Nein".
    static QString formatYesNo(const QString& text);
    static QString statusText(const MemberData& member);
    // `emailPrivate`, else `emailAih`; none when neither is stored.
    static std::optional<QString> emailRecipient(const MemberData& member);
    // The contact that "Ins Telefonbuch speichern" hands to the address book.
    static platform::Contact contactFor(const MemberData& member);

    // The visible-field keys the card knows.
    static const QStringList& fieldKeys();

private:
    // What one build shows besides the member.
    struct Shown {
        DataMode dataMode;
        std::optional<QStringList> visibleFields;
        state::AsyncValue<QList<CustomFieldDefinitionData>> definitions;
        state::AsyncValue<QMap<qint64, std::optional<QString>>> values;
    };

    void rebuild();
    QWidget* buildContent(const Shown& shown);
    QWidget* buildHeader();
    QWidget* buildOutdatedBanner();
    QWidget* buildSection(const DataSection& section, const std::optional<QStringList>& visibleFields);
    QWidget* buildDataRow(const DataRow& row, QWidget* parent);
    QWidget* buildContactButtons(QWidget* parent);
    QWidget* buildActionButtons();
    // Runs a dialog of this page; the page is not rebuilt until it has closed.
    int runDialog(QDialog& dialog);
    void copyValue(const QString& label, const QString& value);
    void sendMessage();
    void showDataVerificationDialog();
    void saveToContacts();
    void editCustomField(const CustomFieldDefinitionData& definition, const std::optional<QString>& value,
                         DataMode dataMode);

    state::ProviderContainer& m_container;
    MemberData m_member;
    state::ProviderWatcher* m_watcher = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer* m_retryRebuild = nullptr;
    // Dialogs of this page running now: their openers are still on the stack.
    int m_dialogsOpen = 0;
    bool m_wb = false;
    // Saving a contact asks the desktop for its address book program, which takes a
    // moment: the button waits with a spinner meanwhile.
    WriteGate* m_contactSave = nullptr;
};

} // namespace tavrel
