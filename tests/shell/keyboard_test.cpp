// The shared pieces every screen works the keyboard through: the dialog frame (focus in
// the first field, Tab in reading order, Enter), the destructive question (Enter and
// Escape cancel), the date field (typed dates, the calendar's first day), clickable
// rows, Enter in a screen's form, a search field over its results, the focus ring,
// Escape that closes what is open before it leaves a screen, and the focus back on a
// dialog's opener once the dialog has gone.

#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/date_field.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/keyboard_focus.h"
#include "shell_test_support.h"
#include "support/fake_platform.h"
#include "support/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    // Answers the next dialog by showing it and handing it to `drive` with the focus in
    // it; the dialog's result is the answer.
    void driveNextDialog(std::function<void(QDialog&)> drive)
    {
        fakes.messageBoxes.dialogHandlers.push_back([drive = std::move(drive)](QDialog& dialog) {
            EXPECT_TRUE(activate(&dialog));
            drive(dialog);
            return dialog.result();
        });
    }

    FixedClock clock{QDateTime(QDate(2025, 3, 15), QTime(9, 30))};
    ScopedClockOverride clockOverride{clock};
    FakePlatform fakes;
};

} // namespace

// The confirming button is made before the fields (as the frame of every dialog does);
// the keyboard still starts in the first field and goes through the dialog as it reads.
TEST_F(KeyboardTest, DialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    FormDialog dialog(s("Eintrag bearbeiten"), s("Speichern"), nullptr);
    auto* name = new QLineEdit(s("Kasse"), &dialog);
    auto* date = new DateField(&dialog);
    auto* check = new QCheckBox(s("Aktiv"), &dialog);
    dialog.content()->addWidget(name);
    dialog.content()->addWidget(date);
    dialog.content()->addWidget(check);

    QList<QWidget*> stops;
    driveNextDialog([&](QDialog&) {
        EXPECT_EQ(QApplication::focusWidget(), name);
        // What is typed first replaces the text that is there.
        type(s("Kassenwart"));
        stops = tabRound(); // and back in the name field
        press(Qt::Key_Return);
    });
    EXPECT_EQ(platform::Platform::messageBoxes().exec(dialog), int(QDialog::Accepted));
    EXPECT_EQ(name->text(), s("Kassenwart"));
    EXPECT_EQ(stops, (QList<QWidget*>{date->lineEdit(), date->calendarButton(), check, dialog.cancelButton(),
                                      dialog.confirmButton()}));
}

namespace {

struct ConfirmKeys {
    const char* name;
    std::vector<Qt::Key> keys;
    bool confirmed;
};

class DestructiveQuestion : public KeyboardTest, public ::testing::WithParamInterface<ConfirmKeys> {};

} // namespace

// Only a press of the red button itself deletes: Enter and Escape cancel wherever else
// the keyboard is.
TEST_P(DestructiveQuestion, OnlyThePressOfTheRedButtonConfirms)
{
    const ConfirmKeys& c = GetParam();
    QWidget* focusedFirst = nullptr;
    QPushButton* cancel = nullptr;
    driveNextDialog([&](QDialog& dialog) {
        focusedFirst = QApplication::focusWidget();
        cancel = dialog.findChild<QPushButton*>(s("cancelButton"));
        for (Qt::Key key : c.keys)
            press(key);
    });
    const bool confirmed = platform::Platform::messageBoxes().confirmDestructive(
        nullptr, s("Eintrag löschen?"), s("Dieser Eintrag wird dauerhaft gelöscht."), s("Löschen"));
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(focusedFirst, cancel) << "the focus starts on \"Abbrechen\"";
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_TRUE(fakes.messageBoxes.questions[0].destructive);
    EXPECT_EQ(fakes.messageBoxes.questions[0].text, s("Dieser Eintrag wird dauerhaft gelöscht."));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DestructiveQuestion,
    ::testing::Values(ConfirmKeys{"enter", {Qt::Key_Return}, false}, ConfirmKeys{"keypadEnter", {Qt::Key_Enter}, false},
                      ConfirmKeys{"escape", {Qt::Key_Escape}, false},
                      ConfirmKeys{"spaceOnCancel", {Qt::Key_Space}, false},
                      ConfirmKeys{"tabThenSpace", {Qt::Key_Tab, Qt::Key_Space}, true},
                      ConfirmKeys{"tabThenEnter", {Qt::Key_Tab, Qt::Key_Return}, true},
                      ConfirmKeys{"tabThenEscape", {Qt::Key_Tab, Qt::Key_Escape}, false},
                      ConfirmKeys{"roundAndEnter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, false}),
    [](const ::testing::TestParamInfo<ConfirmKeys>& info) { return std::string(info.param.name); });

namespace {

struct TypedDateCase {
    const char* name;
    const char* typed;
    const char* shownAfter;       // the text once the field is left
    std::optional<QDate> date;    // what the field stands for
    const char* problemStart;     // empty: none
};

class DateFieldTyping : public KeyboardTest, public ::testing::WithParamInterface<TypedDateCase> {};

} // namespace

TEST_P(DateFieldTyping, TakesADateWithOrWithoutSeparatorsAndSaysWhyNot)
{
    const TypedDateCase& c = GetParam();
    auto window = shownWindow();
    auto* column = new QVBoxLayout(window.get());
    auto* field = new DateField(window.get());
    field->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    field->setRequired(true);
    field->setDate(QDate(2020, 5, 4));
    auto* after = new QLineEdit(window.get());
    column->addWidget(field);
    column->addWidget(after);
    ASSERT_TRUE(activate(window.get()));
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    if (QString::fromUtf8(c.typed).isEmpty())
        press(Qt::Key_Delete);
    else
        type(QString::fromUtf8(c.typed));
    press(Qt::Key_Tab);

    EXPECT_EQ(field->text(), QString::fromUtf8(c.shownAfter));
    EXPECT_EQ(field->date(), c.date);
    const QString problemStart = QString::fromUtf8(c.problemStart);
    const std::optional<QString> problem = field->problem();
    EXPECT_EQ(problem.has_value(), !problemStart.isEmpty());
    if (problem) {
        EXPECT_TRUE(problem->startsWith(problemStart)) << problem->toStdString();
    }
    auto* shown = field->findChild<QLabel*>(s("dateProblem"));
    EXPECT_EQ(shown->isVisible(), !problemStart.isEmpty()) << "the field says why beneath itself";
    // A form that checks its dates before it writes stops in the field.
    EXPECT_EQ(checkDateFields(window.get()), problemStart.isEmpty());
    if (!problemStart.isEmpty()) {
        EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateFieldTyping,
    ::testing::Values(
        TypedDateCase{"digitsOnly", "01122024", "01.12.2024", QDate(2024, 12, 1), ""},
        TypedDateCase{"shortWithPoints", "1.12.24", "01.12.2024", QDate(2024, 12, 1), ""},
        TypedDateCase{"full", "01.12.2024", "01.12.2024", QDate(2024, 12, 1), ""},
        TypedDateCase{"noSuchDay", "31.02.2024", "31.02.2024", std::nullopt, "\u201E31.02.2024\u201C ist kein gültiges Datum"},
        TypedDateCase{"beforeTheRange", "01.01.1999", "01.01.1999", QDate(1999, 1, 1),
                      "Das Datum muss zwischen dem 01.01.2000 und dem 01.01.2100 liegen"},
        TypedDateCase{"emptied", "", "", std::nullopt, "Bitte ein Datum eingeben"}),
    [](const ::testing::TestParamInfo<TypedDateCase>& info) { return std::string(info.param.name); });

// The calendar opens on the field's date, else on today; a picked day replaces the text.
TEST_F(KeyboardTest, CalendarOpensOnTheFieldsDateElseOnToday)
{
    DateField field;
    field.setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    int changes = 0;
    QObject::connect(&field, &DateField::dateChanged, [&] { ++changes; });
    struct Opening {
        QString text;
        QDate expected;
    };
    const QList<Opening> openings{{s("04.05.2020"), QDate(2020, 5, 4)},
                                  {s("4522"), QDate(2025, 3, 15)},
                                  {QString(), QDate(2025, 3, 15)}};
    for (const Opening& opening : openings) {
        field.lineEdit()->setText(opening.text);
        QDate shownFirst;
        fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
            shownFirst = dynamic_cast<DatePicker&>(dialog).calendar()->selectedDate();
            return int(QDialog::Rejected);
        });
        field.openCalendar();
        EXPECT_EQ(shownFirst, opening.expected) << opening.text.toStdString();
        EXPECT_EQ(field.text(), opening.text) << "a cancelled calendar changes nothing";
    }
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        dynamic_cast<DatePicker&>(dialog).calendar()->setSelectedDate(QDate(2024, 12, 1));
        return int(QDialog::Accepted);
    });
    field.openCalendar();
    EXPECT_EQ(field.text(), s("01.12.2024"));
    EXPECT_EQ(field.date(), QDate(2024, 12, 1));
    EXPECT_EQ(changes, 1);
}

// A clickable row is a stop of the Tab order and Enter or Space run it; a label that only
// stands beside a control is not.
TEST_F(KeyboardTest, ClickableRowsAreReachedAndRunFromTheKeyboard)
{
    auto window = shownWindow();
    auto* column = new QVBoxLayout(window.get());
    int runs = 0;
    auto* first = new QPushButton(s("Vorher"), window.get());
    auto* row = new Clickable<QFrame>([&] { ++runs; }, window.get());
    auto* silent = new Clickable<QLabel>([&] { runs += 100; }, s("Beschriftung"), window.get());
    silent->setFocusPolicy(Qt::NoFocus);
    column->addWidget(first);
    column->addWidget(silent);
    column->addWidget(row);
    ASSERT_TRUE(activate(window.get()));
    first->setFocus();
    EXPECT_EQ(tabRound(), (QList<QWidget*>{row}));
    row->setFocus();
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runs, 3);
}

// Enter in a screen's form presses its button once the form may go; on a button Enter
// presses that button, and a text area keeps its line breaks.
TEST_F(KeyboardTest, EnterSubmitsAFormWhenItMayGo)
{
    auto window = shownWindow();
    auto* column = new QVBoxLayout(window.get());
    auto* name = new QLineEdit(window.get());
    auto* other = new QPushButton(s("Leeren"), window.get());
    auto* submit = new QPushButton(s("Hinzufügen"), window.get());
    column->addWidget(name);
    column->addWidget(other);
    column->addWidget(submit);
    int submitted = 0;
    int cleared = 0;
    QObject::connect(submit, &QPushButton::clicked, [&] { ++submitted; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++cleared; });
    submitOnEnter(window.get(), submit, [name] { return !name->text().isEmpty(); });
    ASSERT_TRUE(activate(window.get()));
    name->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(submitted, 0) << "the required field is empty";
    type(s("Anna"));
    press(Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    other->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(submitted, 1);
    submit->setEnabled(false);
    name->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(submitted, 1) << "a disabled button stays unpressed";
}

TEST_F(KeyboardTest, DownLeadsFromTheSearchIntoItsResults)
{
    auto window = shownWindow();
    auto* column = new QVBoxLayout(window.get());
    auto* search = new QLineEdit(window.get());
    auto* results = new QListWidget(window.get());
    column->addWidget(search);
    column->addWidget(results);
    QList<int> taken;
    searchLeadsIntoList(search, results, [&](int row) { taken << row; });
    ASSERT_TRUE(activate(window.get()));
    search->setFocus();
    results->addItems({s("Anna Alt"), s("Bert Berg"), s("Carla Clausen")});
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), results);
    EXPECT_EQ(results->currentRow(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(taken, QList<int>{1});
    // Letters typed in the results go on into the search; Up on the first goes back.
    results->setCurrentRow(0);
    press(Qt::Key_B);
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(search->text(), s("b"));
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), search);
    // Enter in the search takes the only result, and moves into several.
    results->clear();
    results->addItem(s("Bert Berg"));
    press(Qt::Key_Return);
    EXPECT_EQ(taken, (QList<int>{1, 0}));
}

// The ring goes round the control the keyboard reached, not round one that was clicked,
// and a coloured bar names the colour of its rings; Enter presses a focused button.
TEST_F(KeyboardTest, FocusRingMarksWhatTheKeyboardReachedAndEnterPressesIt)
{
    ScopedKeyboardAids rings;
    auto window = shownWindow();
    auto* column = new QVBoxLayout(window.get());
    auto* first = new QPushButton(s("Erster"), window.get());
    auto* second = new QToolButton(window.get());
    auto* bar = new QWidget(window.get());
    bar->setProperty("focusRingColor", QColor(Qt::white));
    auto* onBar = new QToolButton(bar);
    (new QHBoxLayout(bar))->addWidget(onBar);
    auto* text = new QLineEdit(window.get());
    column->addWidget(first);
    column->addWidget(second);
    column->addWidget(bar);
    column->addWidget(text);
    ASSERT_TRUE(activate(window.get()));

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(rings.ring().shownAround(), nullptr) << "no ring after a click";
    press(Qt::Key_Tab);
    ASSERT_EQ(rings.ring().shownAround(), second);
    const QRect control(second->mapTo(window.get(), QPoint()), second->size());
    EXPECT_TRUE(rings.ring().ringRect().contains(control) && rings.ring().ringRect() != control)
        << "the ring lies round the control";
    EXPECT_GE(contrastRatio(rings.ring().color(), AppTheme::current().background), 3.0);
    int pressed = 0;
    QObject::connect(second, &QToolButton::clicked, [&] { ++pressed; });
    press(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    press(Qt::Key_Tab);
    ASSERT_EQ(rings.ring().shownAround(), onBar);
    EXPECT_EQ(rings.ring().color(), QColor(Qt::white));
    press(Qt::Key_Tab);
    EXPECT_EQ(rings.ring().shownAround(), nullptr) << "a text field shows its own outline";
    onBar->setFocus();
    QTest::mouseClick(window.get(), Qt::LeftButton);
    EXPECT_EQ(rings.ring().shownAround(), nullptr);
}

namespace {

// A screen on the navigator above its home page, with a text field and whatever the test
// puts below it.
class ScreenKeys : public KeyboardTest {
protected:
    void SetUp() override
    {
        navigator.resize(600, 400);
        navigator.push(new Page);
        screen = new Page;
        column = new QVBoxLayout(screen);
        field = new QLineEdit(screen);
        field->setObjectName(s("field"));
        column->addWidget(field);
    }

    template <typename Control>
    Control* add(Control* control)
    {
        column->addWidget(control);
        return control;
    }

    // Shows the screen on the navigator, which becomes the active window.
    void openScreen()
    {
        column->addStretch(1);
        navigator.push(screen);
        ASSERT_TRUE(activate(&navigator));
    }

    Navigator navigator;
    Page* screen = nullptr;
    QVBoxLayout* column = nullptr;
    QLineEdit* field = nullptr;
};

struct OpenThing {
    const char* name;
    // Opens the thing on the shown screen (`field` is its text field) and gives what
    // tells whether it is open.
    std::function<std::function<bool()>(Page* screen, QLineEdit* field)> open;
};

class EscapeOnAScreen : public ScreenKeys, public ::testing::WithParamInterface<OpenThing> {};

} // namespace

// Escape closes only what is open on the screen; with nothing open, it leaves the screen.
// Alt+Left, the other way back, does not leave while something is open either.
TEST_P(EscapeOnAScreen, ClosesWhatIsOpenBeforeItLeaves)
{
    openScreen();
    std::function<bool()> isOpen = GetParam().open(screen, field);
    ASSERT_TRUE(QTest::qWaitFor(isOpen, kWaitLimitMs));
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator.current(), screen) << "Alt+Left does not go back past what is open";
    if (!isOpen())
        isOpen = GetParam().open(screen, field);
    ASSERT_TRUE(QTest::qWaitFor(isOpen, kWaitLimitMs));
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isOpen() && QApplication::activeWindow() == &navigator; }, kWaitLimitMs))
        << "Escape closes it";
    EXPECT_EQ(navigator.current(), screen) << "and stays on the screen";
    press(Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1) << "the next Escape leaves the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Things, EscapeOnAScreen,
    ::testing::Values(
        OpenThing{"dropDownList",
                  [](Page* screen, QLineEdit*) -> std::function<bool()> {
                      auto* choice = new QComboBox(screen);
                      choice->addItems({s("Alle Beitragsgruppen"), s("Vollzahler"), s("Rentner")});
                      screen->layout()->addWidget(choice);
                      choice->show();
                      choice->setFocus();
                      press(Qt::Key_F4);
                      QAbstractItemView* list = choice->view();
                      return [list] { return list->isVisible(); };
                  }},
        OpenThing{"completer",
                  [](Page*, QLineEdit* field) -> std::function<bool()> {
                      auto* completer = new QCompleter(QStringList{s("Anna"), s("Anton"), s("Arne")}, field);
                      field->setCompleter(completer);
                      field->setFocus();
                      type(s("An"));
                      QAbstractItemView* popup = completer->popup();
                      return [popup] { return popup->isVisible(); };
                  }},
        OpenThing{"menu",
                  [](Page* screen, QLineEdit*) -> std::function<bool()> {
                      auto* menu = new QMenu(screen);
                      menu->addAction(s("Exportieren"));
                      menu->addAction(s("Drucken"));
                      menu->popup(screen->mapToGlobal(QPoint(20, 20)));
                      return [menu] { return menu->isVisible(); };
                  }}),
    [](const ::testing::TestParamInfo<OpenThing>& info) { return std::string(info.param.name); });

// A date picker (or a sheet) is a dialog of its own: Escape in it closes it, and the
// screen beneath stays.
TEST_F(ScreenKeys, EscapeInADatePickerClosesOnlyThePicker)
{
    auto* date = add(new DateField(screen));
    openScreen();
    bool closedByEscape = false;
    driveNextDialog([&](QDialog& dialog) {
        press(Qt::Key_Escape);
        closedByEscape = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    });
    date->lineEdit()->setFocus();
    press(Qt::Key_F4);
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(fakes.messageBoxes.dialogHandlers.empty()) << "the picker opened";
    EXPECT_EQ(navigator.current(), screen);
}

namespace {

// What becomes of the control that opened a dialog: it stays, the screen rebuilds it or
// removes it while the dialog is open, or the screen is busy with the answer (and the
// control disabled) when the desktop gives the window back.
enum class OpenerFate { stays, rebuilt, removed, disabledAfterwards };

struct DialogCase {
    const char* name;
    // Runs the dialog over `screen` through the program's own services.
    std::function<void(QWidget* screen)> run;
    OpenerFate fate;
};

class FocusAfterADialog : public ScreenKeys, public ::testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override
    {
        ScreenKeys::SetUp();
        platform::Platform::registerMessageBoxes(std::make_unique<platform::QtMessageBoxes>());
        platform::Platform::registerFileDialogs(std::make_unique<platform::QtFileDialogs>());
    }
};

// Answers the modal dialog that the next call opens, once it is up, by `answer`.
void whenTheDialogIsUp(std::function<void(QDialog&)> answer)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog is up";
            return;
        }
        answer(*dialog);
    });
}

const QList<platform::FileFilter> kCsvFiles{{s("CSV-Dateien"), {s("csv")}}};

} // namespace

// The keyboard is back on the control that opened the dialog, or on the screen's first
// field when that control is gone; never on the title bar's "←", where Return would
// leave the screen.
TEST_P(FocusAfterADialog, IsBackOnItsOpener)
{
    const DialogCase& c = GetParam();
    auto* opener = add(new QPushButton(s("Exportieren"), screen));
    opener->setObjectName(s("opener"));
    openScreen();
    opener->setFocus();
    QPointer<QWidget> expected = c.fate == OpenerFate::stays ? opener : static_cast<QWidget*>(field);
    whenTheDialogIsUp([&](QDialog& dialog) {
        if (c.fate == OpenerFate::rebuilt || c.fate == OpenerFate::removed) {
            delete opener;
            if (c.fate == OpenerFate::rebuilt) {
                auto* again = new QPushButton(s("Exportieren"), screen);
                again->setObjectName(s("opener"));
                column->insertWidget(1, again);
                again->show();
                expected = again;
            }
        }
        dialog.reject();
    });
    c.run(screen);
    if (c.fate == OpenerFate::disabledAfterwards)
        opener->setEnabled(false);
    // As the desktop gives the window back once the dialog has gone.
    ASSERT_TRUE(activate(&navigator));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }, kWaitLimitMs))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    press(Qt::Key_Return);
    EXPECT_EQ(navigator.current(), screen);
}

namespace {

// Each kind of dialog, run over a screen through the program's own services.
void runMessageBox(QWidget* screen)
{
    platform::Platform::messageBoxes().inform(screen, s("Export"), s("Die Liste wurde gespeichert."));
}

void runQuestion(QWidget* screen)
{
    platform::Platform::messageBoxes().confirm(screen, s("Ergebnis zurücksenden"), s("Das Ergebnis zurücksenden?"),
                                               s("Senden"), s("Abbrechen"));
}

void runDestructiveQuestion(QWidget* screen)
{
    platform::Platform::messageBoxes().confirmDestructive(screen, s("Eintrag löschen?"),
                                                          s("Dieser Eintrag wird dauerhaft gelöscht."), s("Löschen"));
}

void runFormDialog(QWidget* screen)
{
    FormDialog dialog(s("Eintrag bearbeiten"), s("Speichern"), screen);
    dialog.content()->addWidget(new QLineEdit(&dialog));
    platform::Platform::messageBoxes().exec(dialog);
}

void runOpenDialog(QWidget* screen)
{
    platform::Platform::fileDialogs().pickOpenPath(screen, s("Datei öffnen"), kCsvFiles);
}

void runSaveDialog(QWidget* screen)
{
    platform::Platform::fileDialogs().pickSavePath(screen, s("Speichern unter"), s("liste.csv"), kCsvFiles);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FocusAfterADialog,
    ::testing::Values(DialogCase{"messageBox", runMessageBox, OpenerFate::stays},
                      DialogCase{"question", runQuestion, OpenerFate::stays},
                      DialogCase{"destructiveQuestion", runDestructiveQuestion, OpenerFate::stays},
                      DialogCase{"formDialog", runFormDialog, OpenerFate::stays},
                      DialogCase{"openDialog", runOpenDialog, OpenerFate::stays},
                      DialogCase{"saveDialog", runSaveDialog, OpenerFate::stays},
                      DialogCase{"formDialogOverARebuiltOpener", runFormDialog, OpenerFate::rebuilt},
                      DialogCase{"messageBoxOverARemovedOpener", runMessageBox, OpenerFate::removed},
                      DialogCase{"saveDialogThenBusy", runSaveDialog, OpenerFate::disabledAfterwards}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

namespace {

// How the control that opens a save dialog is made and worked: a push button (a click
// focuses it), a tool button (a click does not), or a button the screen disables while
// it is at work, so that Qt hands the focus on to the next control before the dialog
// comes up and takes it back only once the caller is done.
enum class OpenerKind { pushButton, toolButton, busyButton };

struct ClickedOpenerCase {
    const char* name;
    OpenerKind kind;
    bool byMouse;
};

class FocusAfterADialogFromAScrolledPage : public ScreenKeys, public ::testing::WithParamInterface<ClickedOpenerCase> {
protected:
    void SetUp() override
    {
        ScreenKeys::SetUp();
        fakes.fileDialogs.modal = true;
    }

    ScopedKeyboardAids aids;
};

} // namespace

// The page scrolls; its control opens a save dialog, which is cancelled. The keyboard is
// back on that control, however it was pressed and whatever the screen did with it
// meanwhile, the page shows what it showed before, and Return does not leave the screen.
TEST_P(FocusAfterADialogFromAScrolledPage, IsBackOnTheControlAndThePageStays)
{
    const ClickedOpenerCase& c = GetParam();
    navigator.resize(800, 600);
    // The whole page scrolls, its first field too.
    field->hide();
    auto* scroll = add(new QScrollArea(screen));
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    const auto addFields = [&](int count) {
        for (int i = 0; i < count; ++i)
            rows->addWidget(new QLineEdit(content));
    };
    addFields(20);
    QAbstractButton* opener = nullptr;
    if (c.kind == OpenerKind::toolButton) {
        opener = new QToolButton(content);
    } else {
        opener = new QPushButton(content);
    }
    opener->setText(s("Exportieren"));
    rows->addWidget(opener);
    addFields(20);
    scroll->setWidget(content);

    int dialogs = 0;
    const auto saveDialog = [&] {
        platform::Platform::fileDialogs().chooseSavePath(screen, s("Speichern unter"), s("liste.csv"), kCsvFiles);
        ++dialogs;
    };
    QObject::connect(opener, &QAbstractButton::clicked, screen, [&] {
        if (c.kind != OpenerKind::busyButton) {
            saveDialog();
            return;
        }
        // Made off the window's thread, then offered; the button takes clicks again once
        // the screen is done with the answer (below).
        opener->setEnabled(false);
        QTimer::singleShot(0, screen, saveDialog);
    });
    // The screen is done with the dialog's answer, after the desktop gave the window back.
    const auto dialogAnswered = [&](int count) {
        if (!QTest::qWaitFor([&] { return dialogs == count; }, kWaitLimitMs) || !activate(&navigator))
            return false;
        opener->setEnabled(true);
        return true;
    };
    openScreen();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page scrolls";
    scroll->ensureWidgetVisible(opener);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);

    pressButton(opener, c.byMouse);
    ASSERT_TRUE(dialogAnswered(1));
    expectFocusComesTo(opener, kWaitLimitMs);
    EXPECT_EQ(bar->value(), scrolled);

    press(Qt::Key_Return);
    EXPECT_EQ(navigator.current(), screen);
    EXPECT_TRUE(dialogAnswered(2)) << "Return pressed the control again";
}

INSTANTIATE_TEST_SUITE_P(
    Openers, FocusAfterADialogFromAScrolledPage,
    ::testing::Values(ClickedOpenerCase{"pushButtonClicked", OpenerKind::pushButton, true},
                      ClickedOpenerCase{"pushButtonPressed", OpenerKind::pushButton, false},
                      ClickedOpenerCase{"toolButtonClicked", OpenerKind::toolButton, true},
                      ClickedOpenerCase{"toolButtonPressed", OpenerKind::toolButton, false},
                      ClickedOpenerCase{"busyButtonClicked", OpenerKind::busyButton, true},
                      ClickedOpenerCase{"busyButtonPressed", OpenerKind::busyButton, false}),
    [](const ::testing::TestParamInfo<ClickedOpenerCase>& info) { return std::string(info.param.name); });
