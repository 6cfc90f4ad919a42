#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "costing/job_designs.h"
#include "documents/comma_locale.h"
#include "documents/job_exports.h"
#include "documents/pdf_reading.h"

namespace loomvane {
namespace {

using testing::designWith;
using testing::PdfReading;
using testing::workedExampleDesign;

// The text of the sheet's fixed layout, top to bottom: brand, title, subtitle,
// the eleven lines and the footer. The picture's caption and the pass key live
// in the free area between the last rule (y = 372) and the footer (y = 43).
std::vector<std::string> pageText(const PdfReading& reading, int index) {
    std::vector<std::string> texts;
    for (const testing::TextLine& line : reading.page(index).lines) {
        if (line.baseline > 372.0 || line.baseline < 44.0) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

PdfReading workOrder(const std::vector<Design>& designs, const RunPlan& plan = {}) {
    return PdfReading(JobExports::make(queued(designs), plan, true));
}

const std::vector<std::string> kWorkedExamplePage{
    "LOOMVANE",
    "Dahlia badge.dst",
    "Production work order",
    "Stitches   10000",
    "Thread passes   5",
    "Long jumps (>3.5 mm)   3",
    "Design size (mm)   80.00 \u00D7 60.00",
    "Quantity   48",
    "Machine   4 heads / 650 spm",
    "Cycles   12",
    "Machine time   199.02 min",
    "Backing incl. waste   0.45 m\u00B2",
    "Wholesale order   USD 210.30",
    "Unit estimate   USD 4.38",
    "1 / 1",
};

TEST(WorkOrder, WorkedExamplePageListsSetupTimeBackingAndPrice) {
    const PdfReading reading = workOrder({workedExampleDesign()});
    ASSERT_EQ(reading.pageCount(), 1);
    EXPECT_EQ(pageText(reading, 0), kWorkedExamplePage);
}

TEST(WorkOrder, TextIgnoresACommaDecimalLocale) {
    testing::CommaDecimalLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 is not installed";
    const PdfReading reading = workOrder({workedExampleDesign()});
    ASSERT_EQ(reading.pageCount(), 1);
    EXPECT_EQ(pageText(reading, 0), kWorkedExamplePage);
}

TEST(WorkOrder, EmptyQueueGivesADocumentWithoutPages) {
    const PdfReading reading = workOrder({});
    ASSERT_TRUE(reading.opened());
    EXPECT_EQ(reading.pageCount(), 0);
}

TEST(WorkOrder, OnePagePerDesignInQueueOrderEvenForEqualNames) {
    const PdfReading reading = workOrder({designWith("Rose.dst", 1, 1, 0, 0, 0), designWith("Lily.pes", 2, 1, 0, 0, 0),
                                          designWith("Rose.dst", 3, 1, 0, 0, 0)});
    ASSERT_EQ(reading.pageCount(), 3);
    const char* const titles[] = {"Rose.dst", "Lily.pes", "Rose.dst"};
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::string> text = pageText(reading, k);
        ASSERT_EQ(text.size(), kWorkedExamplePage.size());
        EXPECT_EQ(text[1], titles[k]);
        EXPECT_EQ(text[3], "Stitches   " + std::to_string(k + 1));
        EXPECT_EQ(text.back(), std::to_string(k + 1) + " / 3");
    }
}

TEST(WorkOrder, SizeIsWrittenWithTwoDecimals) {
    const PdfReading reading = workOrder({designWith("Small.dst", 10, 1, 0, 123, 45)});
    EXPECT_EQ(pageText(reading, 0)[6], "Design size (mm)   12.30 \u00D7 4.50");
}

TEST(WorkOrder, PiecesZeroIsShownAsStoredButPricedAsOnePiece) {
    const std::vector<std::string> text = pageText(workOrder({workedExampleDesign()}, RunPlan{.pieces = 0}), 0);
    const std::vector<std::string> quoted(text.begin() + 7, text.begin() + 14);
    EXPECT_EQ(quoted, (std::vector<std::string>{
                          "Quantity   0",
                          "Machine   4 heads / 650 spm",
                          "Cycles   1",
                          "Machine time   16.58 min",
                          "Backing incl. waste   0.01 m\u00B2",
                          "Wholesale order   USD 44.96",
                          "Unit estimate   USD 44.96",
                      }));
}

TEST(WorkOrder, HeadsAndSpeedAreWrittenAsStoredButQuotedAsAtLeastOne) {
    const std::vector<std::string> text =
        pageText(workOrder({workedExampleDesign()}, RunPlan{.heads = 0, .spm = -5}), 0);
    EXPECT_EQ(text[8], "Machine   0 heads / -5 spm");
    EXPECT_EQ(text[9], "Cycles   48");
}

TEST(WorkOrder, LongDesignNameIsSqueezedOntoTheTitleLine) {
    const std::string name(60, 'W');
    const PdfReading reading = workOrder({workedExampleDesign(name + ".dst")});
    const testing::TextLine title = reading.page(0).lines.at(1);
    EXPECT_EQ(title.text, name + ".dst");
    EXPECT_NEAR(title.right, 545.0, 0.05);
    EXPECT_NEAR(title.fontSize, 27.0, 0.05);
}

}  // namespace
}  // namespace loomvane
