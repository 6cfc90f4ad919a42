#include "documents/work_order_print.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "documents/job_exports.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {

double paperScale(const QSizeF& paper) {
    const QSizeF sheet = PrintSheet::sheetSize();
    const double fit = std::min(paper.width() / sheet.width(), paper.height() / sheet.height());
    // A4 paper is 595.28 × 841.89 points and the sheet 595 × 842: paper this
    // close to the sheet takes it as it is (the 0.1 point lost is blank).
    constexpr double kSameSize = 0.999;
    return fit >= kSameSize ? 1.0 : fit;
}

bool printWorkOrders(QPrinter& printer, std::span<const Job> jobs, const RunPlan& plan,
                     std::span<const std::size_t> pages) {
    // The sheet is laid out from the paper's corner, in points, as on the PDF writer.
    printer.setFullPage(true);
    printer.setResolution(72);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    const double scale = paperScale(paper.size());
    const QSizeF sheet = PrintSheet::sheetSize() * scale;
    const QPointF corner((paper.width() - sheet.width()) / 2, (paper.height() - sheet.height()) / 2);
    const QString brand = workOrderBrand();

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const std::size_t index = pages[k];
        const PrintSheet::Page page = workOrderPage(jobs[index], plan);
        painter.save();
        painter.translate(corner);
        painter.scale(scale, scale);
        PrintSheet::drawPage(painter, page, brand, index + 1, jobs.size(), scale);
        painter.restore();
    }
    return painter.end();
}

}  // namespace loomvane::JobExports
