// The work order printed: the PDF's pages drawn onto a printer. The printer
// here writes its PDF to a file (Qt's own print engine, the one the print
// service is fed by), which is read back through poppler.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "costing/job_designs.h"
#include "documents/job_exports.h"
#include "documents/pdf_reading.h"
#include "documents/work_order_print.h"

namespace loomvane {
namespace {

using testing::PdfReading;

struct PaperCase {
    const char* paper;
    QSizeF points;
    double scale;
};

TEST(PaperScale, IsOneOnA4AndLargerPaperAndFitsTheSheetOnSmallerPaper) {
    const PaperCase cases[] = {
        {"A4 as Qt measures it", QPageSize(QPageSize::A4).size(QPageSize::Point), 1.0},
        {"the sheet itself", {595, 842}, 1.0},
        {"A3", QPageSize(QPageSize::A3).size(QPageSize::Point), 1.0},
        {"Letter: its height limits", {612, 792}, 792.0 / 842.0},
        {"A5", QPageSize(QPageSize::A5).size(QPageSize::Point), 419.53 / 595.0},
        {"A4 landscape", {841.89, 595.28}, 595.28 / 842.0},
    };
    for (const PaperCase& c : cases) {
        EXPECT_NEAR(JobExports::paperScale(c.points), c.scale, 1e-3) << c.paper;
    }
}

class PrintedWorkOrder : public ::testing::Test {
protected:
    std::vector<SharedDesign> designs = queued(std::vector<Design>{
        testing::workedExampleDesign("Dahlia badge.dst"), testing::designWith("Wide banner.dst", 4000, 3, 0, 2350, 400),
        testing::workedExampleDesign("Compass mark.dst")});
    RunPlan plan;
    QTemporaryDir folder;

    PdfReading print(QPageSize paper, const std::vector<std::size_t>& pages) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("printed.pdf"));
        printer.setPageSize(paper);
        EXPECT_TRUE(JobExports::printWorkOrders(printer, jobsFor(designs), plan, pages));
        QFile file(folder.filePath("printed.pdf"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return PdfReading(file.readAll());
    }
};

// The text of the page's line that starts with `start`, or "" without one.
std::string lineStarting(const testing::PdfPage& page, const std::string& start) {
    for (const testing::TextLine& line : page.lines) {
        if (line.text.starts_with(start)) {
            return line.text;
        }
    }
    return {};
}

TEST_F(PrintedWorkOrder, OnA4IsThePdfPageForPage) {
    const PdfReading printed = print(QPageSize(QPageSize::A4), {0, 1, 2});
    const PdfReading saved(JobExports::make(jobsFor(designs), plan, true));
    ASSERT_TRUE(printed.opened());
    ASSERT_EQ(printed.pageCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(printed.render(k, 50).differingShare(saved.render(k, 50), 26), 0.002) << "page " << k + 1;
    }
    EXPECT_EQ(lineStarting(printed.page(0), "Scale"), "Scale 1:1");
    EXPECT_EQ(lineStarting(printed.page(1), "Scale"), "Scale 1:2.11");
}

TEST_F(PrintedWorkOrder, ChosenPagesKeepTheirPlaceInTheDocument) {
    const PdfReading printed = print(QPageSize(QPageSize::A4), {0, 2});
    ASSERT_EQ(printed.pageCount(), 2);
    EXPECT_EQ(printed.page(0).lines.front().text, "LOOMVANE");
    EXPECT_EQ(printed.page(0).lines.at(1).text, "Dahlia badge.dst");
    EXPECT_EQ(printed.page(0).lines.back().text, "1 / 3");
    EXPECT_EQ(printed.page(1).lines.at(1).text, "Compass mark.dst");
    EXPECT_EQ(printed.page(1).lines.back().text, "3 / 3");
}

TEST_F(PrintedWorkOrder, OnLetterIsScaledDownCentredAndSaysTheScalePrinted) {
    const PdfReading printed = print(QPageSize(QPageSize::Letter), {0, 1});
    ASSERT_EQ(printed.pageCount(), 2);
    const testing::PdfPage page = printed.page(0);
    EXPECT_NEAR(page.width, 612.0, 0.5);
    EXPECT_NEAR(page.height, 792.0, 0.5);
    // The sheet fits the height: 842 points become 792, the width is centred.
    const double scale = 792.0 / 842.0;
    const testing::TextLine& title = page.lines.at(1);
    EXPECT_EQ(title.text, "Dahlia badge.dst");
    EXPECT_NEAR(title.left, (612.0 - 595.0 * scale) / 2 + 50.0 * scale, 0.5);
    EXPECT_NEAR(testing::kPageHeight - title.baseline, (842.0 - 719.0) * scale, 0.5);
    EXPECT_NEAR(title.fontSize, 27.0 * scale, 0.2);
    EXPECT_EQ(lineStarting(page, "Scale"), "Scale 1:1.06");
    EXPECT_EQ(lineStarting(printed.page(1), "Scale"), "Scale 1:2.25");
}

}  // namespace
}  // namespace loomvane
