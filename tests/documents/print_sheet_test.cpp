#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "documents/pdf_reading.h"
#include "documents/print_sheet.h"

namespace loomvane {
namespace {

using testing::PdfPage;
using testing::PdfReading;

// Positions read back from the PDF agree with the layout to well below a
// hundredth of a point; 0.05 pt leaves room for rounding in the written widths.
constexpr double kTolerance = 0.05;

const QString kLongTitle =
    QStringLiteral("An exceedingly long embroidery design name that will never fit on one line.pes");

PdfReading render(const std::vector<PrintSheet::Page>& pages, const QString& brand = QStringLiteral("Loomvane")) {
    return PdfReading(PrintSheet::data(pages, brand));
}

TEST(PrintSheet, EmptyListIsACompleteDocumentWithoutPages) {
    const QByteArray pdf = PrintSheet::data({}, QStringLiteral("Loomvane"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    const PdfReading reading(pdf);
    ASSERT_TRUE(reading.opened());
    EXPECT_EQ(reading.pageCount(), 0);
}

TEST(PrintSheet, EveryElementSitsOnItsBaselineInItsFaceAndSize) {
    const PdfReading reading =
        render({{QStringLiteral("Rose.dst"),
                 QStringLiteral("Work order"),
                 {QStringLiteral("First line"), QStringLiteral("Second line"), QStringLiteral("Third line")}}});
    ASSERT_EQ(reading.pageCount(), 1);
    const PdfPage page = reading.page(0);
    EXPECT_EQ(page.width, 595.0);
    EXPECT_EQ(page.height, 842.0);

    struct Expected {
        std::string text;
        double baseline;
        double size;
        std::string font;
    };
    const std::vector<Expected> expected{
        {"LOOMVANE", 778, 10, "LiberationSans-Bold"}, {"Rose.dst", 719, 27, "LiberationSans-Bold"},
        {"Work order", 688, 12, "LiberationSans"},    {"First line", 630, 12, "LiberationSans"},
        {"Second line", 605, 12, "LiberationSans"},   {"Third line", 580, 12, "LiberationSans"},
        {"1 / 1", 43, 9, "LiberationSans"},
    };
    ASSERT_EQ(page.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(page.lines[i].text, expected[i].text);
        EXPECT_NEAR(page.lines[i].left, 50.0, kTolerance);
        EXPECT_NEAR(page.lines[i].baseline, expected[i].baseline, kTolerance);
        EXPECT_NEAR(page.lines[i].fontSize, expected[i].size, kTolerance);
        EXPECT_EQ(page.lines[i].font, expected[i].font);
    }
}

TEST(PrintSheet, BrandIsUpperCasedButTitleAndSubtitleKeepTheirCase) {
    const PdfPage page = render({{QStringLiteral("Mixed Case.dst"), QStringLiteral("lower subtitle"), {}}},
                                QStringLiteral("Loomvane Stra\u00DFe"))
                             .page(0);
    ASSERT_EQ(page.lines.size(), 4u);
    EXPECT_EQ(page.lines[0].text, "LOOMVANE STRASSE");
    EXPECT_EQ(page.lines[1].text, "Mixed Case.dst");
    EXPECT_EQ(page.lines[2].text, "lower subtitle");
}

TEST(PrintSheet, LinesWiderThanTheColumnAreSqueezedToEndAt545) {
    const QString longLine = QStringLiteral("Note   ") + kLongTitle + QStringLiteral(" and then some more words");
    const PdfPage page =
        render({{kLongTitle, QStringLiteral("Work order"), {longLine, QStringLiteral("Short")}}}).page(0);
    ASSERT_EQ(page.lines.size(), 6u);

    const testing::TextLine& title = page.lines[1];
    EXPECT_EQ(QString::fromStdString(title.text), kLongTitle);
    EXPECT_NEAR(title.left, 50.0, kTolerance);
    EXPECT_NEAR(title.right, 545.0, kTolerance);
    EXPECT_NEAR(title.fontSize, 27.0, kTolerance);  // squeezed sideways only
    EXPECT_NEAR(title.baseline, 719.0, kTolerance);

    const testing::TextLine& body = page.lines[3];
    EXPECT_NEAR(body.left, 50.0, kTolerance);
    EXPECT_NEAR(body.right, 545.0, kTolerance);
    EXPECT_NEAR(body.fontSize, 12.0, kTolerance);

    // The squeeze of one element reaches no other: the next line keeps its natural width.
    const testing::TextLine& shortLine = page.lines[4];
    EXPECT_EQ(shortLine.text, "Short");
    EXPECT_NEAR(shortLine.right - shortLine.left, 4895.0 / 2048.0 * 12.0, kTolerance);  // advances of "Short" at 12 pt
}

TEST(PrintSheet, FooterCountsPagesInListOrder) {
    std::vector<PrintSheet::Page> pages;
    for (int k = 1; k <= 7; ++k) {
        pages.push_back({QStringLiteral("Design %1").arg(k), QStringLiteral("Work order"), {QStringLiteral("x")}});
    }
    const PdfReading reading = render(pages);
    ASSERT_EQ(reading.pageCount(), 7);
    for (int k = 1; k <= 7; ++k) {
        const PdfPage page = reading.page(k - 1);
        ASSERT_FALSE(page.lines.empty());
        EXPECT_EQ(page.lines[1].text, "Design " + std::to_string(k));
        EXPECT_EQ(page.lines.back().text, std::to_string(k) + " / 7");
        EXPECT_NEAR(page.lines.back().baseline, 43.0, kTolerance);
    }
}

TEST(PrintSheet, FontsAreEmbeddedOnceForTheWholeDocument) {
    const PdfReading reading = render({{QStringLiteral("One"), QStringLiteral("a"), {QStringLiteral("b")}},
                                       {QStringLiteral("Two"), QStringLiteral("c"), {QStringLiteral("d")}},
                                       {QStringLiteral("Three"), QStringLiteral("e"), {QStringLiteral("f")}}});
    ASSERT_EQ(reading.pageCount(), 3);
    const std::vector<poppler::font_info> fonts = reading.fonts();
    std::vector<std::string> names;
    for (const poppler::font_info& font : fonts) {
        EXPECT_TRUE(font.is_embedded()) << font.name();
        names.push_back(font.name());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LiberationSans", "LiberationSans-Bold"}));
}

// Rendered at 144 dpi a 1-point rule covers exactly two rows of pixels, so
// those pixels show its grey unblended; the pixel columns either side of each
// end show whether the rule stops at 50 and 545 (a square cap would not).
TEST(PrintSheet, RulesRunLightGreyFrom50To545EightPointsUnderEachLine) {
    const PdfReading reading = render(
        {{QStringLiteral("Rose.dst"), QStringLiteral("Work order"), {QStringLiteral("A"), QStringLiteral("B")}}});
    const PdfReading::Raster raster = reading.render(0, 144.0);
    for (const double ruleY : {622.0, 597.0}) {
        SCOPED_TRACE(ruleY);
        for (const double y : {ruleY + 0.25, ruleY - 0.25}) {
            EXPECT_NEAR(raster.greyAt(300.0, y), 232, 1);  // 0.91 of white
            EXPECT_NEAR(raster.greyAt(50.25, y), 232, 1);
            EXPECT_NEAR(raster.greyAt(544.75, y), 232, 1);
            EXPECT_EQ(raster.greyAt(49.75, y), 255);
            EXPECT_EQ(raster.greyAt(545.25, y), 255);
        }
        EXPECT_EQ(raster.greyAt(300.0, ruleY + 0.75), 255);
        EXPECT_EQ(raster.greyAt(300.0, ruleY - 0.75), 255);
    }
    EXPECT_EQ(raster.greyAt(300.0, 572.25), 255);  // no third rule
}

TEST(PrintSheet, PageWithoutBodyLinesHasNoRules) {
    const PdfReading reading = render({{QStringLiteral("Rose.dst"), QStringLiteral("Work order"), {}}});
    const PdfPage page = reading.page(0);
    ASSERT_EQ(page.lines.size(), 4u);
    EXPECT_EQ(page.lines[3].text, "1 / 1");
    const PdfReading::Raster raster = reading.render(0, 144.0);
    EXPECT_EQ(raster.greyAt(300.0, 622.25), 255);
}

TEST(PrintSheet, TextIsNearBlackGrey) {
    // Bold capitals I have stems wide enough for whole pixels of pure text colour.
    const PdfReading reading = render({{QStringLiteral("IIIIIIII"), QStringLiteral("Work order"), {}}});
    const PdfReading::Raster raster = reading.render(0, 144.0);
    int darkest = 255;
    for (double x = 50.0; x < 120.0; x += 0.25) {
        for (double y = 721.0; y < 735.0; y += 0.5) {
            darkest = std::min(darkest, raster.greyAt(x, y));
        }
    }
    EXPECT_NEAR(darkest, 31, 1);  // 0.12 of white
}

}  // namespace
}  // namespace loomvane
