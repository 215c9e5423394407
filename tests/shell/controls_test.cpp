/*
 * Tests the shared widgets by building them directly and checking what they show and report. The
 * checkbox must show the owner's value and state and report clicks without changing its own value.
 * The error view always offers a retry button. The loading spinner runs only while it is shown,
 * and empty states show their texts. Centred texts wrap at a reading width, symbols are drawn in
 * the colour, size and pixel ratio asked for, and a section opens and closes from its header.
 * Tests that click or measure show the widget and wait until it is exposed, because geometry and
 * mouse clicks depend on a shown window.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/dialog_section.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "shell_test_support.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrel;
using tavrel::testing::s;

namespace {

// Looks for the exact text in every QLabel below the widget, at any depth, and skips labels that
// are hidden.
bool showsText(const QWidget& widget, const QString& text)
{
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->text() == text && !label->isHidden())
            return true;
    return false;
}

struct CheckboxCase {
    const char* name;
    // The owner's value handed to the checkbox. Clicks report the opposite of it.
    bool value;
    bool enabled;
    // Blocked changes nothing while enabled. Once switched off, it makes the label italic and
    // shows the block symbol.
    bool blocked;
    // Expected tick: shown only when enabled and the value is true.
    bool ticked;
    bool italic;
    bool blockSymbol;
    std::vector<bool> reportedByBoxThenLabel; // what clicks on box, then label, report
};

class LabeledCheckboxTest : public ::testing::TestWithParam<CheckboxCase> {};

TEST_P(LabeledCheckboxTest, ShowsItsStateAndReportsClicksWithoutChangingItself)
{
    const CheckboxCase& c = GetParam();
    std::vector<bool> reported;
    // The callback only records each request. Since the box never toggles itself, both clicks ask
    // for the same value.
    LabeledCheckbox box(s("Nur aktive Mitglieder"), c.value, [&](bool v) { reported.push_back(v); },
                        c.enabled, c.blocked);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.box()->isChecked(), c.ticked);
    EXPECT_EQ(box.labelWidget()->font().italic(), c.italic);
    EXPECT_EQ(box.showsBlockSymbol(), c.blockSymbol);
    const QColor labelColor = box.labelWidget()->palette().color(QPalette::WindowText);
    // Switched off: in the theme's grey of texts that step back.
    EXPECT_EQ(labelColor == AppTheme::current().mutedText, !c.enabled);

    QTest::mouseClick(box.box(), Qt::LeftButton);
    QTest::mouseClick(box.labelWidget(), Qt::LeftButton);
    EXPECT_EQ(reported, c.reportedByBoxThenLabel);
    // After both clicks, the value and the tick are still what the owner set.
    EXPECT_EQ(box.value(), c.value);
    EXPECT_EQ(box.box()->isChecked(), c.ticked);
}

// For example, tickedAsksToUntick starts at true, so the box click and the label click each report
// false. Switched-off boxes report nothing.
INSTANTIATE_TEST_SUITE_P(
    Controls, LabeledCheckboxTest,
    ::testing::Values(
        CheckboxCase{"tickedAsksToUntick", true, true, false, true, false, false, {false, false}},
        CheckboxCase{"emptyAsksToTick", false, true, false, false, false, false, {true, true}},
        CheckboxCase{"blockedHasNoEffectWhileEnabled", false, true, true, false, false, false, {true, true}},
        CheckboxCase{"switchedOffShowsNoTick", true, false, false, false, false, false, {}},
        CheckboxCase{"switchedOffAndBlocked", true, false, true, false, true, true, {}}),
    [](const ::testing::TestParamInfo<CheckboxCase>& info) { return std::string(info.param.name); });

TEST(Controls, LabeledCheckboxFollowsTheOwnersNewValue)
{
    LabeledCheckbox box(s("Spalte"), false, {});
    box.setValue(true);
    EXPECT_TRUE(box.box()->isChecked());
    // Switching off while blocked hides the tick, and switching on again restores it from the
    // stored value true.
    box.setOptionEnabled(false, true);
    EXPECT_FALSE(box.box()->isChecked());
    EXPECT_TRUE(box.showsBlockSymbol());
    box.setOptionEnabled(true);
    EXPECT_TRUE(box.box()->isChecked());
    EXPECT_FALSE(box.showsBlockSymbol());
}

TEST(Controls, ErrorViewAlwaysOffersRetry)
{
    int retries = 0;
    ErrorView view(s("Datenbank nicht lesbar"), [&] { ++retries; });
    EXPECT_TRUE(showsText(view, s("Fehler")));
    EXPECT_EQ(view.message(), s("Datenbank nicht lesbar"));
    EXPECT_EQ(view.retryButton()->text(), s("Erneut versuchen"));
    view.retryButton()->click();
    view.retryButton()->click();
    EXPECT_EQ(retries, 2);

    // With no message and no callback, a click on retry must do nothing harmful.
    ErrorView withoutAction(QString(), {});
    EXPECT_EQ(withoutAction.retryButton()->text(), s("Erneut versuchen"));
    withoutAction.retryButton()->click();
}

TEST(Controls, LoadingIndicatorAndEmptyStateShowTheirTexts)
{
    LoadingIndicator loading(s("Lade Mitglieder..."));
    loading.show();
    EXPECT_TRUE(showsText(loading, s("Lade Mitglieder...")));
    EXPECT_TRUE(loading.findChild<Spinner*>()->isSpinning());
    // Hiding stops the spinner, so it runs only while visible.
    loading.hide();
    EXPECT_FALSE(loading.findChild<Spinner*>()->isSpinning());

    EmptyState empty(icons::icon(IconKind::people, Qt::black), s("Keine Mitglieder"),
                     s("Importiere zuerst eine Datei."));
    EXPECT_TRUE(showsText(empty, s("Keine Mitglieder")));
    EXPECT_TRUE(showsText(empty, s("Importiere zuerst eine Datei.")));
}

// The centred texts of an empty or welcome view keep a short text on one line and wrap
// a long one at a reading width, not in a narrow box of a few words.
TEST(Controls, CentredTextsWrapOnlyAtAReadingWidth)
{
    QWidget view;
    // In an 800-pixel view, the short title fits on one line and the hint is held between 400 and
    // 430 pixels, on at most three lines.
    view.resize(800, 600);
    QVBoxLayout* column = layout::centredColumn(&view);
    QLabel* title = layout::centredText(s("Delegation importieren"), &view, 20, layout::Weight::bold);
    QLabel* hint = layout::centredText(s("Öffne eine JSON- oder Excel-Datei, die von einem Tavrel exportiert wurde, um "
                                         "deine Anrufliste anzuzeigen."),
                                       &view);
    column->addWidget(title);
    column->addWidget(hint);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_LT(title->height(), 2 * title->fontMetrics().lineSpacing()) << "one line";
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    EXPECT_GE(hint->width(), 400) << "wrapped at the reading width";
    EXPECT_LE(hint->width(), 430);
    EXPECT_LE(hint->height(), 3 * hint->fontMetrics().lineSpacing());

    // In a narrow window the texts take what there is and wrap.
    view.resize(240, 600);
    // The new width reaches the labels through a layout pass driven by events, so the test waits
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->width() <= 240 && title->width() <= 240; }));
}

// Symbols drawn once are kept: each request still gets its own symbol in the colour,
// size and pixel ratio asked for, whatever was asked for before.
TEST(Controls, SymbolsComeInTheKindColourSizeAndRatioAskedFor)
{
    struct Case {
        IconKind kind;
        QColor color;
        int size;
        qreal ratio;
    };
    // Each request after the first changes only one of colour, size or ratio, and the last changes
    // the kind.
    const Case cases[] = {
        {IconKind::people, Qt::red, 24, 1.0}, {IconKind::people, Qt::blue, 24, 1.0},
        {IconKind::people, Qt::red, 48, 1.0}, {IconKind::people, Qt::red, 24, 2.0},
        {IconKind::search, Qt::red, 24, 1.0},
    };
    QList<QImage> firstRound;
    // A second round repeats the same requests, so symbols that are already kept are checked again
    // against what was asked.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", " << c.color.name().toStdString() << ", "
                                            << c.size << " px, ratio " << c.ratio);
            const QPixmap symbol = icons::pixmap(c.kind, c.color, c.size, c.ratio);
            // The pixel size is the logical size times the ratio: 24 at 2.0 gives 48 × 48.
            EXPECT_EQ(symbol.size(), QSize(c.size, c.size) * c.ratio);
            EXPECT_EQ(symbol.devicePixelRatio(), c.ratio);
            const QImage image = symbol.toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            int otherColour = 0;
            // Only fully opaque pixels are counted, so smoothed edges with partial alpha do not
            // count against the colour.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255) {
                        ++inked;
                        otherColour += QColor(image.pixel(x, y)).rgb() != c.color.rgb();
                    }
            EXPECT_GT(inked, 0);
            EXPECT_EQ(otherColour, 0);
            if (round == 0)
                firstRound << image;
        }
    // The kinds differ in shape.
    EXPECT_NE(firstRound[0], firstRound[4]);
}

TEST(Controls, DialogSectionStartsClosedAndTogglesOnItsHeader)
{
    auto* first = new QLabel(s("Spalte A"));
    auto* second = new QLabel(s("Spalte B"));
    DialogSection section(s("Spalten"), icons::icon(IconKind::inbox, Qt::black), {first, second});
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));

    // A new section starts closed, and each click on the header toggles it. Its contents appear in
    // the order they were given.
    EXPECT_FALSE(section.isExpanded());
    EXPECT_FALSE(first->isVisible());
    QTest::mouseClick(section.header(), Qt::LeftButton);
    EXPECT_TRUE(section.isExpanded());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_LT(first->mapTo(&section, QPoint()).y(), second->mapTo(&section, QPoint()).y());
    QTest::mouseClick(section.header(), Qt::LeftButton);
    EXPECT_FALSE(section.isExpanded());
    EXPECT_FALSE(first->isVisible());
}

} // namespace
