#include "documents/job_exports.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "costing/number_text.h"
#include "costing/preflight_text.h"
#include "documents/page_parts.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {
namespace {

constexpr std::string_view kCsvHeader =
    "design,pieces,heads,spm,stitches,passes,long_jumps,cycles,minutes,backing_m2,order_usd,unit_usd";
constexpr std::string_view kLineEnd = "\r\n";

// Spreadsheets run a cell that starts with one of these as a formula (or
// shift it): such names are forced to text with a leading apostrophe.
bool startsWithFormulaSign(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    switch (name.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            break;
        default:
            return false;
    }
    // The sign must stand alone as the first user-perceived character: "=" with
    // a combining accent, or CR followed by LF, is a different character.
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    return graphemes.toNextBoundary() == 1;
}

void appendNameField(std::string& out, const std::string& name) {
    out += '"';
    if (startsWithFormulaSign(name)) {
        out += '\'';
    }
    for (const char c : name) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void appendRow(std::string& out, const Job& job, const RunPlan& setup) {
    const RunPlan plan = job.plan(setup);
    const DesignFigures& figures = job.entry->figures;
    const Quote q = plan.quote(figures);
    appendNameField(out, job.entry->design.name);
    for (const std::int64_t value :
         {plan.pieces, plan.heads, plan.spm, figures.stitches, figures.colors, figures.longJumps, q.cycles}) {
        out += ',';
        out += text::integer(value);
    }
    for (const double value : {q.minutes, q.backing, q.total, q.unit}) {
        out += ',';
        out += text::fixed(value, 2);
    }
    out += kLineEnd;
}

QByteArray schedule(std::span<const Job> jobs, const RunPlan& plan) {
    std::string out;
    out.reserve(kCsvHeader.size() + kLineEnd.size() + jobs.size() * 128);
    out += kCsvHeader;
    out += kLineEnd;
    for (const Job& job : jobs) {
        appendRow(out, job, plan);
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace

PrintSheet::Page workOrderPage(const Job& job, const RunPlan& setup, bool repeatsLeftOut) {
    const Design& design = job.entry->design;
    const DesignFigures& figures = job.entry->figures;
    const RunPlan plan = job.plan(setup);
    const Quote q = plan.quote(figures);
    const DesignSize size = figures.size();
    const auto line = [](const char* label, const std::string& value) {
        return QString::fromUtf8(label) + fromText(value);
    };
    PrintSheet::Page page{
        fromText(design.name),
        QStringLiteral("Production work order"),
        {
            line("Stitches   ", text::integer(figures.stitches)),
            line("Thread passes   ", text::integer(figures.colors)),
            line("Long jumps (>3.5 mm)   ", text::integer(figures.longJumps)),
            line("Design size (mm)   ", text::fixed(size.width, 2) + " \u00D7 " + text::fixed(size.height, 2)),
            line("Quantity   ", text::integer(plan.pieces)),
            line("Machine   ", text::integer(plan.heads) + " heads / " + text::integer(plan.spm) + " spm"),
            line("Cycles   ", text::integer(q.cycles)),
            line("Machine time   ", text::fixed(q.minutes, 2) + " min"),
            line("Backing incl. waste   ", text::fixed(q.backing, 2) + " m\u00B2"),
            line("Wholesale order   USD ", text::fixed(q.total, 2)),
            line("Unit estimate   USD ", text::fixed(q.unit, 2)),
        },
    };
    addDesign(page, design, figures, PassRows::WithLongJumps, repeatsLeftOut);
    page.needleColumn = true;
    page.details = orderDetails(job.order, true);
    if (job.order.hoop) {
        // The hoop chosen for the job, how to hoop the design, and what to look at before sewing.
        page.details.push_back({QString(), fromText(text::hoopLine(job.hoop()))});
        page.details.push_back({QString(), fromText(text::stitchChecksLine(figures))});
    }
    return page;
}

QString workOrderBrand() { return QStringLiteral("Loomvane"); }

QByteArray make(std::span<const Job> jobs, const RunPlan& plan, bool pdf) {
    if (!pdf) {
        return schedule(jobs, plan);
    }
    std::vector<PrintSheet::Page> pages;
    pages.reserve(jobs.size());
    for (const Job& job : jobs) {
        pages.push_back(workOrderPage(job, plan));
    }
    return PrintSheet::data(pages, workOrderBrand());
}

}  // namespace loomvane::JobExports
