// Names, companies and file names holding HTML travel through every screen that shows
// data from a file or the database, and are shown as the text they are: no red
// warning, no link, no image from the local disk.

#include "core/window_thread.h"
#include "dashboard_ui/dashboard_ui_support.h"
#include "data/database/tables/members_table.h"

#include "core/theme/app_theme.h"
#include "core/widgets/multi_select_filter_field.h"
#include "domain/import/column_mapping_service.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/import/column_resolution_dialog.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/providers/import_providers.h"
#include "presentation/import/sbv_conflict_resolver.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_list_screen.h"
#include "support/markup_check.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const QString kName = QStringLiteral("<b style=\"color:red\">Lizenz abgelaufen!</b>");
const QString kFirstName = QStringLiteral("<a href=\"https://example.org\">Hier klicken</a>");
const QString kCompany = QStringLiteral("<img src=\"/etc/hosts\">");

class MarkupShownAsText : public DashboardUi {
protected:
    void SetUp() override
    {
        // Born on the day the clock shows, so that the dashboard's birthday card names
        // the member; an entry in 2001 makes a 25-year jubilee this year.
        addMember(QStringLiteral("<i>7</i>"), kName, kFirstName, QStringLiteral("og"), [](MemberChanges& m) {
            m.birthDate = QDate(1990, 6, 15).startOfDay();
            m.entryDate = QDate(2001, 6, 20).startOfDay();
            m.company1 = kCompany;
            m.city = kCompany;
            m.mobilePrivate = QStringLiteral("0170 1");
            m.emailPrivate = QStringLiteral("<u>a@b.de</u>");
        });
        DashboardUi::SetUp();
    }

    // Waits until the window shows the member's name, then reports what renders markup.
    QStringList markupShownOnceNamed()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return showsText(navigator.get(), kName) || entryNamed(); }, 10000))
            << loadedTitle().toStdString();
        settle();
        return markupRenderedBy(navigator.get());
    }

    // The dashboard's cards draw their entries' names as text themselves.
    bool entryNamed()
    {
        for (MemberEntry* entry : navigator->findChildren<MemberEntry*>())
            if (entry->name().contains(kName))
                return true;
        return false;
    }

    MemberData storedMember() { return db->select(db->members).getSingle(); }
};

} // namespace

TEST_F(MarkupShownAsText, DashboardCardsMemberListAndMemberCard)
{
    EXPECT_EQ(markupShownOnceNamed(), QStringList());
    EXPECT_TRUE(entryNamed());

    navigator->push(new MemberListScreen(*container));
    settle();
    EXPECT_EQ(markupRenderedBy(navigator.get()), QStringList());

    navigator->push(new MemberCardScreen(*container, storedMember()));
    EXPECT_EQ(markupShownOnceNamed(), QStringList());
    EXPECT_TRUE(showsText(navigator.get(), kCompany));

    // A communication list, whose filter choices carry companies and cities.
    navigator->push(new FamilienrechtsschutzScreen(*container));
    settle();
    EXPECT_EQ(markupRenderedBy(navigator.get()), QStringList());

    // The member export, whose filters offer the members' companies.
    auto* exporting = new MemberExportScreen(*container, {std::nullopt, QStringLiteral("mitglieder"), std::nullopt, {}});
    navigator->push(exporting);
    settle();
    MultiSelectFilterField* company = exporting->filterField(MemberExportFilter::company1);
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->sortedOptions(), QStringList{kCompany});
    exporting->setFilter(MemberExportFilter::company1, {kCompany});
    EXPECT_EQ(markupRenderedBy(navigator.get()), QStringList());
}

TEST_F(MarkupShownAsText, ImportResultCards)
{
    {
        const window_thread::TestCodeScope testCode;
        container->read(columnMappingServiceProvider)->setAutoDetectFilename(true);
    }
    auto writeFile = [this](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(fakes.rootDir()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    auto* page = new ImportScreen(*container, QStringLiteral("stammdaten"));
    navigator->push(page);
    ASSERT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, 10000));
    // The files have the required columns only: the column dialog goes on without the others.
    auto importAnyway = [](QDialog& dialog) {
        auto* columns = dynamic_cast<ColumnResolutionDialog*>(&dialog);
        if (!columns)
            return int(QDialog::Rejected);
        EXPECT_EQ(markupRenderedBy(columns), QStringList());
        columns->importButton()->click();
        return columns->result();
    };
    answerDialog(importAnyway);
    answerDialog(importAnyway);
    auto outcome = [this] {
        return QTest::qWaitFor(
            [this] {
                const ImportStatus status = container->read(importStateProvider).status;
                return status == ImportStatus::success || status == ImportStatus::error;
            },
            15000);
    };

    // The group's name comes from the file name.
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("20240131_<big>Gruppe_all.csv"),
                                           "iD;Nachname;Vorname\n<i>1</i>;" + kName.toUtf8() + ";A\n"));
    page->chooseFileButton()->click();
    ASSERT_TRUE(outcome());
    settle();
    ASSERT_NE(page->outcomeCard(), nullptr);
    EXPECT_TRUE(showsText(page->outcomeCard(), QStringLiteral("Ortsgruppe: <big>Gruppe")));
    EXPECT_EQ(markupRenderedBy(navigator.get()), QStringList());

    // The failure names the member number from the file.
    page->outcomeButton(QStringLiteral("Fertig"))->click();
    page = new ImportScreen(*container, QStringLiteral("stammdaten"));
    navigator->push(page);
    ASSERT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, 10000));
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("20240131_Gruppe_all.csv"),
                                           "iD;Nachname;Vorname\n<b>7</b>;A;B\n<b>7</b>;C;D\n"));
    page->chooseFileButton()->click();
    ASSERT_TRUE(outcome());
    settle();
    EXPECT_TRUE(showsText(page->outcomeCard(), QStringLiteral("\"<b>7</b>\" kommt mehrfach vor")));
    EXPECT_EQ(markupRenderedBy(navigator.get()), QStringList());
}

TEST_F(MarkupShownAsText, SbvConflictAndColumnDialogs)
{
    SbvConflictDialog conflict(SbvConflict{QStringLiteral("7"), kName, QStringLiteral("1"), QStringLiteral("0")});
    EXPECT_TRUE(showsText(&conflict, kName));
    EXPECT_EQ(markupRenderedBy(&conflict), QStringList());

    const ColumnMatchResult result{{},
                                   {{QStringLiteral("memberId"), kName}, {QStringLiteral("<b>key</b>"), kCompany}},
                                   {kFirstName, QStringLiteral("Nachname")}};
    ColumnResolutionDialog columns(result, ColumnMappingService::stammdatenFieldLabels());
    EXPECT_TRUE(showsText(&columns, QStringLiteral("<b>key</b>")));
    EXPECT_EQ(markupRenderedBy(&columns), QStringList());
}

TEST_F(MarkupShownAsText, FilterFieldToolTip)
{
    MultiSelectFilterField field(QStringLiteral("Unternehmen"), {kName, kFirstName, kCompany},
                                 {kName, kFirstName, kCompany}, {});
    EXPECT_EQ(markupRenderedBy(&field), QStringList());
    EXPECT_TRUE(field.toolTip().contains(kCompany.toHtmlEscaped()));
}
