#include "documents/job_exports.h"

#include <QPainter>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "costing/number_text.h"
#include "documents/print_sheet.h"
#include "drawing/stitch_drawing.h"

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

void appendRow(std::string& out, const Design& design, const DesignFigures& figures, const RunPlan& plan) {
    const Quote q = plan.quote(figures);
    appendNameField(out, design.name);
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

QByteArray schedule(std::span<const SharedDesign> designs, const RunPlan& plan) {
    std::string out;
    out.reserve(kCsvHeader.size() + kLineEnd.size() + designs.size() * 128);
    out += kCsvHeader;
    out += kLineEnd;
    for (const SharedDesign& entry : designs) {
        appendRow(out, entry->design, entry->figures, plan);
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QString fromText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The page's picture: 1 mm of design is 1 mm of paper (0.1 mm = 72/254 pt)
// unless the design is larger than the picture box, then scaled down to fit.
constexpr double kPointsPerTenthMM = 72.0 / 254.0;
// Room inside the box for the pens' half widths at the design's edges.
constexpr double kPenRoom = 1.5;
// Thread on paper: the pane's pens at half their width (a stitch 0.24 mm
// wide); runs as paths, without steps a 600 dpi printer cannot show, on a
// grid of 0.1 pt (0.035 mm, a quarter of such a printer's dot); a segment
// sewn over again is on the page once.
constexpr StitchStyle kPaperStyle{
    .penScale = 0.5, .runsAsPaths = true, .minStep = 72.0 / 600.0, .grid = 0.1, .coveredOnce = true};

struct PassFigures {
    std::int64_t stitches = 0;
    std::int64_t longJumps = 0;
};

// Stitches and long jumps of each colour pass, in sewing order.
std::vector<PassFigures> passFigures(const Design& design) {
    std::vector<PassFigures> passes(static_cast<std::size_t>(std::max<std::int64_t>(design.colors, 1)));
    for (const Movement& m : design.moves) {
        const auto pass = static_cast<std::size_t>(std::max<std::int64_t>(m.color, 0));
        if (pass >= passes.size()) {
            passes.resize(pass + 1);
        }
        passes[pass].stitches += m.jump ? 0 : 1;
        passes[pass].longJumps += m.alert() ? 1 : 0;
    }
    return passes;
}

QString passRow(std::size_t index, const PassFigures& pass) {
    std::string row = "Pass " + text::integer(static_cast<std::int64_t>(index + 1)) + "   " +
                      text::integer(pass.stitches) + (pass.stitches == 1 ? " stitch" : " stitches");
    if (pass.longJumps > 0) {
        row += "   " + text::integer(pass.longJumps) + (pass.longJumps == 1 ? " long jump" : " long jumps");
    }
    return fromText(row);
}

// One row per pass in the pass's colour; when they do not all fit, the last
// row that fits says how many more there are.
std::vector<PrintSheet::KeyRow> passKey(const Design& design) {
    const std::vector<PassFigures> passes = passFigures(design);
    const std::size_t fit = static_cast<std::size_t>(PrintSheet::kKeyRows);
    const std::size_t listed = passes.size() <= fit ? passes.size() : fit - 1;
    std::vector<PrintSheet::KeyRow> key;
    key.reserve(listed + 1);
    for (std::size_t i = 0; i < listed; ++i) {
        key.push_back({palette()[i % palette().size()], passRow(i, passes[i])});
    }
    if (listed < passes.size()) {
        const auto more = static_cast<std::int64_t>(passes.size() - listed);
        key.push_back({QColor(), fromText("+ " + text::integer(more) + " more passes")});
    }
    return key;
}

void addPicture(PrintSheet::Page& page, const Design& design, const DesignFigures& figures, const StitchStyle& style) {
    if (design.moves.empty()) {
        page.caption = QStringLiteral("No stitches");
        return;
    }
    const QRectF box = PrintSheet::pictureBox();
    const double spanX = static_cast<double>(figures.maxX - figures.minX) * kPointsPerTenthMM;
    const double spanY = static_cast<double>(figures.maxY - figures.minY) * kPointsPerTenthMM;
    // How many times larger than the room the design is; a design at the origin alone has no extent.
    const double reduction =
        std::max(spanX / (box.width() - 2 * kPenRoom), spanY / (box.height() - 2 * kPenRoom));
    double scale = kPointsPerTenthMM;
    if (reduction > 1.0) {
        scale /= reduction;
    }
    page.scaleDenominator = std::max(reduction, 1.0);
    const DesignBounds bounds = figures;
    const auto count = static_cast<std::int64_t>(design.moves.size());
    page.picture = [&design, bounds, scale, count, style](QPainter& painter, const QRectF& area) {
        const StitchFit fit = placeDesign(bounds, scale, area.center());
        StitchDrawing{design, -1, 1.0}.paintMovements(painter, fit, 0, count, fit.map(0, 0), style);
    };
}

}  // namespace

PrintSheet::Page workOrderPage(const Design& design, const DesignFigures& figures, const RunPlan& plan,
                               bool repeatsLeftOut) {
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
    StitchStyle style = kPaperStyle;
    style.coveredOnce = repeatsLeftOut;
    addPicture(page, design, figures, style);
    page.key = passKey(design);
    return page;
}

QString workOrderBrand() { return QStringLiteral("Loomvane"); }

QByteArray make(std::span<const SharedDesign> designs, const RunPlan& plan, bool pdf) {
    if (!pdf) {
        return schedule(designs, plan);
    }
    std::vector<PrintSheet::Page> pages;
    pages.reserve(designs.size());
    for (const SharedDesign& entry : designs) {
        pages.push_back(workOrderPage(entry->design, entry->figures, plan));
    }
    return PrintSheet::data(pages, workOrderBrand());
}

}  // namespace loomvane::JobExports
