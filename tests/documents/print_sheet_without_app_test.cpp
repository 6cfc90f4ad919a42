// Runs without any QGuiApplication: the renderer cannot reach fonts and must
// fail with its status-line message instead of crashing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "documents/print_sheet.h"

namespace loomvane {
namespace {

TEST(PrintSheetWithoutGui, ReportsThatTheFileCouldNotBeSaved) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const std::vector<PrintSheet::Page> pages{{QStringLiteral("Rose.dst"), QStringLiteral("Work order"), {}}};
    try {
        PrintSheet::data(pages, QStringLiteral("Loomvane"));
        FAIL() << "no error";
    } catch (const DocumentError& error) {
        EXPECT_STREQ(error.what(), "The file couldn\u2019t be saved.");
    }
}

TEST(PrintSheetWithoutGui, StillWritesTheDocumentWithoutPages) {
    EXPECT_TRUE(PrintSheet::data({}, QStringLiteral("Loomvane")).startsWith("%PDF-"));
}

}  // namespace
}  // namespace loomvane
