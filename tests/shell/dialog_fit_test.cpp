// Every dialog of the program on the smallest screen it is made for (800×600, the
// offscreen platform's screen): it fits on the screen, every field of it and the label
// that names the field show, or can be scrolled to; a dialog scrolls only once it has
// grown to the screen's height. Dialogs that show more after a choice (the board
// export's Formblatt 20) are checked after that choice.

#include "core/platform/platform.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "core/widgets/multi_select_filter_field.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/delegates_table.h"
#include "domain/config/config_file.h"
#include "domain/delegation/call_list.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/sbv_conflict.h"
#include "domain/providers/providers.h"
#include "presentation/board/board_member_card.h"
#include "presentation/config/config_options_dialog.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/jubilee_settings_dialog.h"
#include "presentation/delegation/delegation_dialogs.h"
#include "presentation/export/board_export_dialog.h"
#include "presentation/export/excel_password_dialog.h"
#include "presentation/export/export_format_dialog.h"
#include "presentation/export/formblatt21_dialog.h"
#include "presentation/import/column_resolution_dialog.h"
#include "presentation/import/sbv_conflict_resolver.h"
#include "presentation/member/custom_fields_section.h"
#include "presentation/phone_list/delegates_management_screen.h"
#include "presentation/phone_list/member_details_sheet.h"
#include "presentation/settings/column_mapping_screen.h"
#include "presentation/settings/help_dialogs.h"
#include "presentation/settings/member_card_config_screen.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"
#include "support/screen_test.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The tests of this program run on a screen of 800×600 (the smallest the program is
// made for): set before the application starts, where the platform is chosen. Another
// platform asked for by hand stays.
const bool smallScreen = [] {
    // Runs during static initialisation, before the test program creates its application. An unset
    // variable or a plain "offscreen" is replaced by the offscreen platform with the small-screen
    // config file. Any other platform is kept and the flag turns false, and then every DialogFit
    // test stops in SetUp.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    // The config path is joined at compile time from the TAVREL_SOURCE_DIR string literal, so the
    // file is read from the source tree, not from the build folder.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=" TAVREL_SOURCE_DIR "/tests/shell/small_screen.json"));
    return true;
}();

// Declared ahead because DialogEntry's callbacks take a DialogFit&, and the fixture is defined
// only after the entries and helpers it uses.
class DialogFit;

// One parameter of the suite. `name` is also the test's name through the instantiation's name
// lambda, so it has to be a valid test name and unique among the entries.
struct DialogEntry {
    std::string name;
    // Runs the dialog through the dialog runner, over the shown window.
    std::function<void(DialogFit&)> open;
    // What the user does once it is shown (a choice that shows more).
    std::function<void(QDialog&)> prepare = {};
    // A sheet at the bottom of the window keeps its share of the window and scrolls.
    bool sheet = false;
};

// Lets the test framework print a failing parameter by its name rather than as a dump of its
// bytes.
void PrintTo(const DialogEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

// The part of `widget` its dialog shows: its rectangle in the dialog's coordinates,
// cut by every widget it lies in.
QRect shownPart(const QWidget* widget, const QWidget* dialog)
{
    // Starts from the widget's own rectangle in dialog coordinates and intersects it with each
    // ancestor's rectangle on the way up. A 100×20 field at y 580 inside a viewport ending at y
    // 590 keeps a 100×10 part. `dialog` must be an ancestor of `widget`.
    QRect shown(widget->mapTo(dialog, QPoint()), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != dialog; up = up->parentWidget())
        shown &= QRect(up->mapTo(dialog, QPoint()), up->size());
    // The loop stops below the dialog, so the dialog's own area is cut in here, once.
    return shown & dialog->rect();
}

// Whole means visible relative to the dialog and not clipped at all. A field scrolled half out of
// its viewport fails, because its shown size is smaller than its size.
bool showsWhole(const QWidget* widget, const QWidget* dialog)
{
    return widget->isVisibleTo(dialog) && shownPart(widget, dialog).size() == widget->size();
}

// Whether the user can see `widget`, scrolling its dialog's scroll area if need be;
// `scrolled` tells whether that was needed.
bool reachable(QWidget* widget, QDialog& dialog, bool& scrolled)
{
    // Tried first without scrolling, so a widget already in view never sets `scrolled`.
    if (showsWhole(widget, &dialog))
        return true;
    // Walks outward through every enclosing scroll area, nearest first, and rechecks after each
    // scroll. The scrolling is left in place, so later parts are checked against the scrolled
    // state.
    for (QWidget* up = widget->parentWidget(); up && up != &dialog; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            // With zero margins the area scrolls only as far as needed to bring the whole widget
            // in.
            scroll->ensureWidgetVisible(widget, 0, 0);
            if (showsWhole(widget, &dialog)) {
                scrolled = true;
                return true;
            }
        }
    }
    // Also reached when the widget is hidden relative to the dialog, since no scroll can make it
    // visible.
    return false;
}

// Decides which widgets the fit check looks at. Push buttons count, so a dialog's own confirm and
// cancel buttons must show as well.
bool isField(const QWidget* widget)
{
    // Lists scroll within themselves; the fields of a calendar are its own.
    if (qobject_cast<const QAbstractItemView*>(widget))
        return false;
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
           || qobject_cast<const MultiSelectFilterField*>(widget) || qobject_cast<const QPushButton*>(widget);
}

// Picks a readable name for a problem message: a button's text if it has any, else a label's text
// (even empty), else the accessible name, else class and object name. An unnamed QLineEdit with
// object name "city" becomes "QLineEdit#city".
QString nameOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

// What of `dialog` the user cannot see or reach.
QStringList unreachable(QDialog& dialog, bool sheet)
{
    // Returns the list of problems, so an empty list is a pass. The test compares it with an empty
    // QStringList, which prints every problem at once when it fails.
    QStringList problems;
    // The available geometry is compared with the frame geometry, so the title bar and borders
    // must fit on the screen too.
    const QRect screen = dialog.screen()->availableGeometry();
    if (!screen.contains(dialog.frameGeometry()))
        problems << QStringLiteral("larger than the screen: %1×%2")
                        .arg(dialog.frameGeometry().width())
                        .arg(dialog.frameGeometry().height());
    // Collects over every part of every field. After the loop, any scroll in a dialog that is not
    // a sheet and is shorter than the screen is reported: a 450-high dialog on the 600-high screen
    // must not scroll.
    bool scrolled = false;
    // findChildren searches recursively, so fields inside scroll areas and nested panels are
    // found. A field hidden relative to the dialog, such as content shown only after a choice, is
    // skipped.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!isField(widget) || !widget->isVisibleTo(&dialog))
            continue;
        // The field is always the first part, so `part == widget` picks the field's own name and
        // everything after it is a label.
        QList<QWidget*> parts{widget};
        // The label that names the field: its buddy, or the label of a labelled box.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() == widget && label->isVisibleTo(&dialog))
                parts << label;
        // A labelled box's label is not a buddy, so it is taken from the box that holds the
        // checkbox.
        if (auto* labelled = qobject_cast<LabeledCheckbox*>(widget->parentWidget()))
            parts << labelled->labelWidget();
        // Named by its label where it has one.
        const QString name = parts.size() > 1 && qobject_cast<QLabel*>(parts.last())
            ? nameOf(widget) + QStringLiteral(" \"") + qobject_cast<QLabel*>(parts.last())->text() + QLatin1Char('"')
            : nameOf(widget);
        // Each part is checked on its own: a label can be out of view while its field shows, and
        // each gets its own message.
        for (QWidget* part : std::as_const(parts)) {
            // An unreached part gets only "not shown": its size says nothing about cut text once
            // it cannot be seen.
            if (!reachable(part, dialog, scrolled)) {
                problems << QStringLiteral("not shown: ") + (part == widget ? name : nameOf(part));
                continue;
            }
            // A text cut short by too little room.
            const auto* label = qobject_cast<const QLabel*>(part);
            // A wrapping label is cut when it is shorter than the height its text needs at its
            // present width. Any other part is cut when it is narrower than its minimum size hint:
            // a label 80 wide whose hint is 120 wide is reported.
            const bool wraps = label && label->wordWrap();
            if (wraps ? part->height() < label->heightForWidth(part->width())
                      : part->width() < part->minimumSizeHint().width())
                problems << QStringLiteral("cut: ") + (part == widget ? name : nameOf(part));
        }
    }
    // Scrolling is for what does not fit on the screen.
    if (scrolled && !sheet && dialog.frameGeometry().height() < screen.height())
        problems << QStringLiteral("scrolls at a height of %1 of %2").arg(dialog.frameGeometry().height()).arg(screen.height());
    return problems;
}

// Shows `window` as large as the screen lets it be, frame included.
void fillTheScreen(QWidget& window)
{
    // The navigator must be shown and active before its frame geometry holds the window manager's
    // real frame.
    ASSERT_TRUE(activate(&window));
    const QRect screen = window.screen()->availableGeometry();
    // Guards that the small-screen config took effect; on any other size the fit checks would
    // prove nothing.
    ASSERT_EQ(screen.size(), QSize(800, 600));
    // Frame thickness on each side, taken as the difference between the outer and the inner
    // rectangle.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    // Shrinks the screen by the frame so that frame and all exactly cover the screen. A 5-pixel
    // border with a 30-pixel title bar gives a 790×565 window at (5, 30).
    window.setGeometry(screen - frame);
    ASSERT_TRUE(screen.contains(window.frameGeometry()));
}

// Each dialog opens over the navigator filling the small screen. window() and providers() give the
// entries what the dialogs are built from.
class DialogFit : public ScreenTest, public ::testing::WithParamInterface<DialogEntry> {
public:
    QWidget* window() { return &navigator; }
    state::ProviderContainer& providers() { return container; }
    template <typename D>
    void run(D& dialog)
    {
        // Every dialog goes through the program's dialog runner, so the handler the test installs
        // sees it and can check it while it is up.
        platform::Platform::messageBoxes().exec(dialog);
    }

protected:
    void SetUp() override
    {
        // Fails here, before any dialog opens, when another platform was asked for.
        ASSERT_TRUE(smallScreen) << "not on the offscreen platform";
        fillTheScreen(navigator);
    }
};



// The handler is pushed before the dialog opens, so the runner hands the dialog to it. It shows
// the dialog, lets layouts settle, runs the entry's choice and settles again, checks the fit, then
// rejects.
TEST_P(DialogFit, EveryFieldShowsOnTheSmallestScreen)
{
    const DialogEntry& entry = GetParam();
    bool answered = false;
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        answered = true;
        dialog.show();
        settle();
        // The second settle matters: a choice that shows more content resizes the dialog only
        // after pending layout events run.
        if (entry.prepare) {
            entry.prepare(dialog);
            settle();
        }
        EXPECT_EQ(unreachable(dialog, entry.sheet), QStringList()) << dialog.windowTitle().toStdString();
        // Hidden and answered with Rejected, so the runner returns as if the user cancelled and
        // the opener acts on nothing.
        dialog.hide();
        return int(QDialog::Rejected);
    });
    entry.open(*this);
    // Catches a dialog shown some other way than the runner, which the check would never have
    // seen.
    EXPECT_TRUE(answered) << "the dialog did not go through the dialog runner";
}

// A text field that is in both modes, used by the dialogs that edit an existing definition or a
// value.
CustomFieldDefinitionData customField()
{
    CustomFieldDefinitionData definition;
    definition.fieldName = QStringLiteral("Schichtgruppe");
    definition.fieldType = QStringLiteral("text");
    definition.mode = QStringLiteral("both");
    return definition;
}

// Two call notes and both numbers filled give the call-list sheet more lines to fit.
CallListMember callListMember()
{
    CallListMember member;
    member.lastName = QStringLiteral("Adler");
    member.firstName = QStringLiteral("Anna");
    member.mobile = member.landline = QStringLiteral("0170 111");
    member.callNotes = {QStringLiteral("Rückruf am Abend"), QStringLiteral("Nicht vor 18 Uhr")};
    return member;
}

PhoneCallRecordData callRecord()
{
    PhoneCallRecordData record;
    record.callDate = QDateTime(QDate(2025, 3, 15), QTime(9, 30));
    record.notes = QStringLiteral("Rückruf am Abend");
    return record;
}

// The delegate is both the member's own and the only entry in the list, with one call record, so
// every part of the sheet has content.
MemberDetails memberDetails()
{
    MemberDetails details;
    details.member = MemberListRow(member(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("1")));
    details.delegate = DelegateData();
    details.delegate->name = QStringLiteral("Bernd");
    details.delegates = {*details.delegate};
    details.records = {callRecord()};
    return details;
}

// Four fields lack a column, so the resolution dialog shows four rows with the four headers to
// choose from.
ColumnMatchResult missingColumns()
{
    ColumnMatchResult result;
    for (const char* field : {"lastName", "firstName", "birthDate", "city"})
        result.missing.insert(QString::fromLatin1(field), QString::fromLatin1(field) + QStringLiteral("_Spalte"));
    result.fileHeaders = {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Geburtstag"),
                          QStringLiteral("Ort")};
    return result;
}

// The reference cast throws std::bad_cast if the handler gets a dialog that is not the board
// export.
void chooseFormblatt20(QDialog& dialog)
{
    auto& board = dynamic_cast<BoardExportDialog&>(dialog);
    board.formatButton(BoardExportFormat::formblatt)->click();
}

// ASSERT_NE in a void helper ends only this helper on failure. The test then goes on, and the
// failure is still recorded.
void chooseFillColumn(QDialog& dialog)
{
    auto* fill = dialog.findChild<QComboBox*>(QStringLiteral("fillColumnChoice"));
    ASSERT_NE(fill, nullptr);
    // Chooses the fourth entry of the combo box, the choice that shows more of the dialog.
    fill->setCurrentIndex(3);
}

// The last three entries are sheets: they keep their share of the window and are allowed to scroll
// at any height.
INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogFit,
    ::testing::Values(
        DialogEntry{"confirm",
                    [](DialogFit& t) {
                        platform::Platform::messageBoxes().confirmDestructive(
                            t.window(), QStringLiteral("Daten zurücksetzen?"),
                            QStringLiteral("Alle Anruf-Einträge und Unterlagen-Status werden unwiderruflich gelöscht. "
                                           "Diese Aktion kann nicht rückgängig gemacht werden."),
                            QStringLiteral("Zurücksetzen"));
                    }},
        DialogEntry{"delegate",
                    [](DialogFit& t) {
                        // Built on the stack; the dialog runs inside this call and ends before the
                        // screen is destroyed.
                        DelegatesManagementScreen screen(t.providers());
                        screen.showDelegateDialog(std::nullopt);
                    }},
        DialogEntry{"boardExport",
                    [](DialogFit& t) { showBoardExportDialog(t.window(), QStringLiteral("OG Mitte"), true); }},
        DialogEntry{"boardExportFormblatt20",
                    [](DialogFit& t) { showBoardExportDialog(t.window(), QStringLiteral("OG Mitte"), true); },
                    chooseFormblatt20},
        DialogEntry{"formblatt21",
                    [](DialogFit& t) {
                        showFormblatt21Dialog(t.window(), QDate(2026, 7, 1), QStringLiteral("OG Mitte"),
                                              QDate(2026, 12, 31));
                    }},
        DialogEntry{"exportFormat",
                    [](DialogFit& t) { showExportFormatDialog(t.window(), QStringLiteral("Jubilare exportieren"), true); }},
        DialogEntry{"excelPassword", [](DialogFit& t) { showExcelPasswordDialog(t.window()); }},
        DialogEntry{"customFieldCreate",
                    [](DialogFit& t) {
                        // The window is passed twice, once for each of the dialog's window
                        // parameters.
                        CustomFieldDialog dialog(t.providers(), std::nullopt, t.window(), t.window());
                        t.run(dialog);
                    },
                    chooseFillColumn},
        DialogEntry{"customFieldEdit",
                    [](DialogFit& t) {
                        CustomFieldDialog dialog(t.providers(), customField(), t.window(),
                                                 t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"customFieldValue",
                    [](DialogFit& t) {
                        CustomFieldEditDialog dialog(customField(), QStringLiteral("A"),
                                                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                                     [](const std::optional<QString>&, std::function<void(bool)>) {},
                                                     t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"datePicker",
                    [](DialogFit& t) {
                        pickDate(t.window(), QStringLiteral("Datum wählen"), QDate(2026, 7, 1), QDate(2000, 1, 1),
                                 QDate(2100, 1, 1));
                    }},
        DialogEntry{"configExport", [](DialogFit& t) { askConfigExportOptions(t.window()); }},
        DialogEntry{"configImport",
                    [](DialogFit& t) {
                        ConfigPreview preview;
                        // Every settings group is marked and every count is nonzero, so the
                        // preview has a value for each part of the dialog.
                        preview.settingsGroups.fill(true);
                        preview.boardMemberCount = 3;
                        preview.auditorCount = 2;
                        preview.strikeLeaderCount = 1;
                        preview.phoneListCount = 40;
                        preview.customFieldCount = 2;
                        preview.version = QStringLiteral("1.4.0");
                        preview.exportDate = QDateTime(QDate(2025, 3, 15), QTime(9, 30));
                        askConfigImportOptions(t.window(), preview);
                    }},
        DialogEntry{"columnResolution",
                    [](DialogFit& t) {
                        // Default field labels; the rows come from missingColumns().
                        ColumnResolutionDialog dialog(missingColumns(), FieldLabels(), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"sbvConflict",
                    [](DialogFit& t) {
                        SbvConflictDialog dialog(SbvConflict{QStringLiteral("1"), QStringLiteral("Anna Adler"),
                                                             QStringLiteral("1"), QStringLiteral("0")},
                                                 t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"jubileeSettings",
                    [](DialogFit& t) {
                        JubileeSettingsDialog dialog(t.providers(), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"modeConfig",
                    [](DialogFit& t) {
                        ModeConfigDialog dialog(QStringLiteral("og"), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"headerPicker",
                    [](DialogFit& t) {
                        HeaderPickerDialog dialog({QStringLiteral("Name"), QStringLiteral("Vorname"),
                                                   QStringLiteral("Geburtsdatum")},
                                                  QStringLiteral("Name"), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"positionHistory",
                    [](DialogFit& t) {
                        PositionHistoryDialog dialog(QStringLiteral("1"), QStringLiteral("board"),
                                                     QStringLiteral("Vorsitz"), QStringLiteral("Anna Adler"),
                                                     t.providers().read(positionHistoryServiceProvider), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"transferConflict",
                    [](DialogFit& t) {
                        TransferConflictDialog dialog(callListMember(), callRecord(), t.window());
                        t.run(dialog);
                    }},
        DialogEntry{"multiSelect",
                    [](DialogFit& t) {
                        MultiSelectFilterDialog dialog(QStringLiteral("Berufsgruppe"),
                                                       {QStringLiteral("Ärztin"), QStringLiteral("Lokführer")}, {},
                                                       [](const QStringList&) {}, t.window());
                        // The empty braces leave `prepare` unset; only the `sheet` flag is given.
                        t.run(dialog);
                    },
                    {},
                    true},
        DialogEntry{"signatureHelp", [](DialogFit& t) { showSignatureHelp(t.window()); }},
        DialogEntry{"memberDetailsSheet",
                    [](DialogFit& t) {
                        MemberDetailsSheet sheet(t.providers(), memberDetails(), QColor(0x2E, 0x7D, 0x32), t.window());
                        t.run(sheet);
                    },
                    {},
                    true},
        DialogEntry{"callListDetailsSheet",
                    [](DialogFit& t) {
                        CallListDetailsSheet sheet(callListMember(), t.window());
                        t.run(sheet);
                    },
                    {},
                    true}),
    [](const ::testing::TestParamInfo<DialogEntry>& info) { return info.param.name; });

// A dialog that grows while it is shown (Formblatt 20 chosen) and shrinks back; the
// date picker's title has room beside a title bar's buttons.
class DialogSizing : public ScreenTest {};

// The board dialog is shown directly, without the runner, so its height can be read before and
// after each format choice.
TEST_F(DialogSizing, DialogsFollowTheirContentAndShowTheirTitles)
{
    fillTheScreen(navigator);
    BoardExportDialog board(QStringLiteral("OG Mitte"), true, QDate(2026, 7, 1), &navigator);
    layout::fitDialogToScreen(board);
    board.show();
    settle();
    // The height with the Excel format, the baseline for growing and shrinking.
    const int excel = board.height();
    board.formatButton(BoardExportFormat::formblatt)->click();
    settle();
    EXPECT_GT(board.height(), excel);
    // The field that comes with Formblatt 20 must show whole after the dialog has grown.
    EXPECT_TRUE(showsWhole(board.datumField(), &board));
    board.formatButton(BoardExportFormat::excel)->click();
    settle();
    // Exact equality: choosing Excel again must give back the very same height, not merely a
    // smaller one.
    EXPECT_EQ(board.height(), excel);

    // Pushed before pickDate, which runs its dialog through the runner and is answered by this
    // handler.
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        dialog.show();
        settle();
        // A title bar draws its title in the application font in bold; 160 pixels are added for
        // its icon and buttons.
        QFont title = QGuiApplication::font();
        title.setBold(true);
        // The title, and room for the symbol and the buttons of a title bar.
        EXPECT_GE(dialog.width(), QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + 160);
        dialog.hide();
        return int(QDialog::Rejected);
    });
    pickDate(&navigator, QStringLiteral("Datum wählen"), QDate(2026, 7, 1), QDate(2000, 1, 1), QDate(2100, 1, 1));
}

} // namespace
