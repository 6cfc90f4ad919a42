#include <gtest/gtest.h>

#include "desk/setup_panel.h"
#include "desk/stepper.h"

namespace loomvane {
namespace {

struct StepCase {
    double value, step, minimum, maximum;
    bool up;
    double expected;
};

TEST(Stepper, PressMovesOneStepAndStopsAtTheEnds) {
    const StepCase cases[] = {
        {32, 1, 1, 32, true, 32},        // heads at the top stay
        {1, 1, 1, 32, false, 1},         // and at the bottom
        {650, 25, 100, 1800, true, 675}, // speed in steps of 25
        {675, 25, 100, 1800, false, 650},
        {1800, 25, 100, 1800, true, 1800},
        {110, 25, 100, 1800, false, 100},  // a step past the end lands on it
        {10000, 1, 1, 10000, true, 10000},
        {0.0, 1.0, 0.0, 60.0, false, 0.0},
        {60.0, 1.0, 0.0, 60.0, true, 60.0},
        {7.9, 1.0, 0.0, 60.0, true, 8.9},
    };
    for (const StepCase& c : cases) {
        EXPECT_DOUBLE_EQ(steppedValue(c.value, c.step, c.minimum, c.maximum, c.up), c.expected)
            << c.value << (c.up ? " up" : " down");
    }
}

TEST(Stepper, LabelTruncatesTowardZeroAndEmitsOnlyOnChange) {
    Stepper waste(QStringLiteral("Backing waste   "), QStringLiteral("%"), 0.0, 60.0, 1.0);
    waste.setValue(7.9);
    EXPECT_EQ(waste.text(), QStringLiteral("Backing waste   7%"));

    int emitted = 0;
    QObject::connect(&waste, &Stepper::valueChanged, [&] { ++emitted; });
    waste.setValue(60.0);
    waste.stepUp();
    EXPECT_EQ(emitted, 0);
    waste.stepDown();
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(waste.text(), QStringLiteral("Backing waste   59%"));
}

Design workedExample() {
    // 10,000 stitches in 5 passes over 80 × 60 mm.
    Design design("example.dst");
    design.add(800, 600, true);
    for (int pass = 0; pass < 5; ++pass) {
        if (pass > 0) {
            ++design.colors;
        }
        for (int i = 0; i < 2000; ++i) {
            design.add(i % 2 == 0 ? -1 : 1, 0, false);
        }
    }
    return design;
}

TEST(SetupPanel, ShowsThePlanAndTheQuoteOfTheCurrentDesign) {
    SetupPanel panel;
    const Design design = workedExample();
    panel.showQuote(design.figures(), RunPlan{});
    EXPECT_EQ(panel.stepperTexts(), (QStringList{QStringLiteral("Heads   4"), QStringLiteral("Speed   650 spm"),
                                                 QStringLiteral("Order   48 pcs"),
                                                 QStringLiteral("Backing waste   8%")}));
    EXPECT_EQ(panel.quoteTexts(),
              (QStringList{QStringLiteral("199.0 min"), QStringLiteral("12 cycles \u00B7 0.453 m\u00B2 backing"),
                           QStringLiteral("$4.38 / piece")}));
}

TEST(SetupPanel, AStepperPressEditsOnlyItsField) {
    SetupPanel panel;
    const Design design = workedExample();
    RunPlan plan;
    plan.changeSeconds = 30.0;
    panel.showQuote(design.figures(), plan);

    std::optional<RunPlan> edited;
    QObject::connect(&panel, &SetupPanel::planEdited, [&](const RunPlan& p) { edited = p; });
    panel.findChildren<Stepper*>().at(1)->stepUp();
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->spm, 675);
    EXPECT_EQ(edited->heads, 4);
    EXPECT_EQ(edited->pieces, 48);
    EXPECT_EQ(edited->wastePercent, 8.0);
    EXPECT_EQ(edited->changeSeconds, 30.0);
}

}  // namespace
}  // namespace loomvane
