// A switch between light and dark while a bottom sheet or a form dialog is open over a
// screen: it shows the new theme at once, as if it had been opened in it, and every text
// on it can be read. They are modal: the officer cannot reopen one without losing what
// was typed. And in either theme every box, radio button and field on them is seen,
// ticked or not, chosen or not, with the focus or without.

#include "contrast/drawn_contrast.h"
#include "core/theme/app_theme.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "domain/delegation/call_list.h"
#include "domain/providers/providers.h"
#include "presentation/delegation/delegation_dialogs.h"
#include "presentation/export/board_export_dialog.h"
#include "presentation/export/formblatt21_dialog.h"
#include "presentation/phone_list/member_details_sheet.h"
#include "support/fake_platform.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Pixels that may differ between two drawings of one sheet: a text cursor that blinks.
constexpr double kSheetMostDiffering = 0.002;

MemberDetails detailsWithEverything()
{
    MemberData member;
    member.memberId = QStringLiteral("1");
    member.lastName = QStringLiteral("Adler");
    member.firstName = QStringLiteral("Anna");
    member.ogName = QStringLiteral("OG Mitte");
    MemberDetails details;
    details.member = MemberListRow(member);
    DelegateData delegate;
    delegate.id = 1;
    delegate.name = QStringLiteral("Bernd");
    delegate.dataMode = QStringLiteral("og");
    details.delegate = delegate;
    details.delegates = {delegate};
    for (const bool reached : {true, false}) {
        PhoneCallRecordData record;
        record.id = reached ? 1 : 2;
        record.memberId = QStringLiteral("1");
        record.callDate = QDateTime(QDate(2025, 3, reached ? 15 : 14), QTime(9, 30));
        record.reached = reached;
        record.notes = QStringLiteral("Rückruf am Abend");
        details.records << record;
    }
    details.hasDocuments = true;
    return details;
}

CallListMember callListMember()
{
    CallListMember member;
    member.memberId = QStringLiteral("1");
    member.lastName = QStringLiteral("Adler");
    member.firstName = QStringLiteral("Anna");
    member.mobile = QStringLiteral("0170 111");
    member.email = QStringLiteral("anna@example.org");
    member.ogName = QStringLiteral("OG Mitte");
    member.callNotes = {QStringLiteral("Rückruf am Abend")};
    return member;
}

struct SheetEntry {
    std::string name;
    std::function<QDialog*(state::ProviderContainer&, QWidget* screen)> open;
    // Brings the sheet into its other state: its boxes and radio buttons the other way
    // (ticked ones off, others on), the focus away from its field; nothing for a sheet
    // without such controls.
    std::function<void(QDialog*)> turnOver = {};
};

void PrintTo(const SheetEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

class SheetThemeSwitch : public ::testing::TestWithParam<SheetEntry> {
protected:
    void TearDown() override { showTheme(std::nullopt); }

    // The sheet over a shown window, drawn once it has settled.
    struct OpenSheet {
        std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
        QDialog* sheet = nullptr;
    };
    OpenSheet openSheet()
    {
        OpenSheet open;
        open.screen->resize(800, 700);
        open.screen->show();
        open.sheet = GetParam().open(container, open.screen.get());
        open.sheet->show();
        settle(container);
        return open;
    }

    FakePlatform fakes;
    TempDatabase db;
    state::ProviderContainer container;
};

TEST_P(SheetThemeSwitch, SheetTakesTheNewThemeAtOnce)
{
    container.overrideWithValue(databaseProvider, db.database());
    for (const Brightness from : {Brightness::light, Brightness::dark}) {
        const Brightness to = from == Brightness::light ? Brightness::dark : Brightness::light;
        const char* direction = to == Brightness::dark ? "to dark" : "to light";
        showTheme(from);
        OpenSheet open = openSheet();
        showTheme(to);
        EXPECT_EQ(poorContrast(*open.sheet, container), QStringList()) << direction;
        const QImage switched = open.sheet->grab().toImage();
        open = {};

        open = openSheet();
        const QImage fresh = open.sheet->grab().toImage();
        open = {};
        ASSERT_EQ(switched.size(), fresh.size()) << direction;
        const double share = differingShare(switched, fresh);
        EXPECT_LT(share, kSheetMostDiffering) << direction << ": " << share * 100 << " % of the pixels differ from "
                                              << "the sheet opened in that theme";
    }
}

const std::vector<SheetEntry>& everySheet()
{
    static const std::vector<SheetEntry> sheets{
        SheetEntry{"memberDetails",
                   [](state::ProviderContainer& c, QWidget* screen) -> QDialog* {
                       return new MemberDetailsSheet(c, detailsWithEverything(), QColor(0x2E, 0x7D, 0x32),
                                                     screen);
                   },
                   // "Unterlagen vorhanden"
                   [](QDialog* sheet) {
                       QCheckBox* documents = static_cast<MemberDetailsSheet*>(sheet)->documentsSwitch();
                       documents->setChecked(!documents->isChecked());
                   }},
        SheetEntry{"callListDetails",
                   [](state::ProviderContainer&, QWidget* screen) -> QDialog* {
                       return new CallListDetailsSheet(callListMember(), screen);
                   }},
        SheetEntry{"transferConflict",
                   [](state::ProviderContainer&, QWidget* screen) -> QDialog* {
                       return new TransferConflictDialog(callListMember(),
                                                         detailsWithEverything().records.first(), screen);
                   },
                   [](QDialog* dialog) {
                       QCheckBox* forAll = static_cast<TransferConflictDialog*>(dialog)->applyToAllBox();
                       forAll->setChecked(!forAll->isChecked());
                   }},
        SheetEntry{"boardExport",
                   [](state::ProviderContainer&, QWidget* screen) -> QDialog* {
                       return new BoardExportDialog(QStringLiteral("OG Mitte"), true, QDate(2025, 3, 15),
                                                    screen);
                   },
                   // Another format chosen, and each column the other way.
                   [](QDialog* dialog) {
                       auto* board = static_cast<BoardExportDialog*>(dialog);
                       board->setFormat(BoardExportFormat::pdf);
                       for (LabeledCheckbox* box : board->columnBoxes())
                           box->box()->click();
                   }},
        // A filter sheet: its search line and buttons (the rows draw their own boxes),
        // the search line with the focus and without.
        SheetEntry{"filterSheet",
                   [](state::ProviderContainer&, QWidget* screen) -> QDialog* {
                       return new MultiSelectFilterDialog(QStringLiteral("Berufsgruppe"),
                                                          {QStringLiteral("Beruf 0"), QStringLiteral("Beruf 1")},
                                                          {QStringLiteral("Beruf 1")}, {}, screen);
                   },
                   [](QDialog* sheet) { static_cast<MultiSelectFilterDialog*>(sheet)->applyButton()->setFocus(); }},
        SheetEntry{"formblatt21",
                   [](state::ProviderContainer&, QWidget* screen) -> QDialog* {
                       return new Formblatt21Dialog(QStringLiteral("OG Mitte"), QDate(2025, 1, 1),
                                                    QDate(2025, 3, 15), screen);
                   }}
    };
    return sheets;
}

std::vector<SheetEntry> sheetsWithBoxes()
{
    std::vector<SheetEntry> found;
    for (const SheetEntry& sheet : everySheet())
        if (sheet.turnOver)
            found.push_back(sheet);
    return found;
}

std::string sheetName(const ::testing::TestParamInfo<SheetEntry>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EverySheet, SheetThemeSwitch, ::testing::ValuesIn(everySheet()), sheetName);

class SheetBoxes : public SheetThemeSwitch {};

TEST_P(SheetBoxes, ControlsAreSeenInEitherState)
{
    container.overrideWithValue(databaseProvider, db.database());
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const char* theme = brightness == Brightness::dark ? "dark" : "light";
        showTheme(brightness);
        OpenSheet open = openSheet();
        EXPECT_EQ(poorContrast(*open.sheet, container), QStringList()) << theme;
        GetParam().turnOver(open.sheet);
        EXPECT_EQ(poorContrast(*open.sheet, container), QStringList()) << theme << ", turned over";
    }
}

INSTANTIATE_TEST_SUITE_P(SheetsWithBoxes, SheetBoxes, ::testing::ValuesIn(sheetsWithBoxes()), sheetName);

} // namespace
