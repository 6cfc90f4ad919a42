#include "documents/print_sheet.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <string>

#include "costing/number_text.h"

namespace loomvane {

DocumentError::DocumentError() : std::runtime_error("The file couldn\u2019t be saved.") {}

namespace PrintSheet {
namespace {

// The sheet is laid out in PDF points with the origin at the lower-left corner
// (as a printer measures it); Qt paints from the top-left, so every y is flipped
// through kPageHeight when drawn.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kLeft = 50.0;
constexpr double kMaxLineWidth = 495.0;  // kPageWidth minus 50 on each side

constexpr double kBrandY = 778.0;
constexpr double kTitleY = 719.0;
constexpr double kSubtitleY = 688.0;
constexpr double kFirstLineY = 630.0;
constexpr double kLineSpacing = 25.0;
constexpr double kRuleBelowBaseline = 8.0;
constexpr double kFooterY = 43.0;

// The free area between the eleventh line's rule (y = 372) and the footer:
// the picture on the left, its caption under it, the key on the right.
constexpr double kPictureTop = 360.0;
constexpr double kPictureWidth = 318.0;
constexpr double kPictureHeight = 280.0;
constexpr double kCaptionY = 66.0;           // under the picture, above the footer's text
constexpr double kCaptionInPlaceY = 348.0;   // a caption without a picture, at the box's top
constexpr double kKeyLeft = 380.0;           // 12 points right of the picture box
constexpr double kKeyFirstY = 350.0;
constexpr double kKeySpacing = 14.0;
constexpr double kKeySize = 10.0;
constexpr double kSwatchSize = 8.0;
constexpr double kKeyTextLeft = kKeyLeft + 14.0;
static_assert(kKeyTextLeft + kKeyTextWidth == kPageWidth - kLeft);
static_assert(kKeyFirstY - kKeySpacing * (kKeyRows - 1) > kPictureTop - kPictureHeight);

constexpr float kTextGrey = 0.12f;
constexpr float kRuleGrey = 0.91f;

enum class Face { Regular, Bold };

// The sheet's typeface is Liberation Sans, registered from its files so that
// the document looks the same whatever fontconfig would choose for a family
// name. Registered once per process; Qt embeds the used glyphs in every PDF.
QString sheetFamily() {
    static const QString family = [] {
        const char* const folders[] = {"/usr/share/fonts/truetype/liberation2/",
                                       "/usr/share/fonts/truetype/liberation/"};
        QString found;
        for (const char* folder : folders) {
            for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
                const QString path = QString::fromLatin1(folder) + QString::fromLatin1(file);
                if (!QFile::exists(path)) {
                    continue;
                }
                const QStringList families =
                    QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
                if (!families.isEmpty()) {
                    found = families.first();
                }
            }
            if (!found.isEmpty()) {
                break;
            }
        }
        // Not installed as files we know: let the system's font matching find it by name.
        return found.isEmpty() ? QStringLiteral("Liberation Sans") : found;
    }();
    return family;
}

QFont sheetFont(Face face, double sizePoints) {
    QFont font(sheetFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(face == Face::Bold ? QFont::Bold : QFont::Normal);
    font.setPointSizeF(sizePoints);  // the writer runs at 72 dpi: one point is one unit
    return font;
}

// One line of text with its baseline starting at (kLeft, baselineY), y measured
// from the bottom of the sheet. Lines wider than the text column are squeezed
// horizontally to fit exactly; their height stays.
void drawTextLine(QPainter& painter, const QString& text, Face face, double sizePoints, double baselineY,
                  double left = kLeft, double maxWidth = kMaxLineWidth) {
    const QFont font = sheetFont(face, sizePoints);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(kTextGrey, kTextGrey, kTextGrey));
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);

    painter.save();
    painter.translate(left, kPageHeight - baselineY);
    if (width > maxWidth) {
        painter.scale(maxWidth / width, 1.0);
    }
    painter.drawText(QPointF(0.0, 0.0), text);
    painter.restore();
}

void drawRule(QPainter& painter, double y) {
    QPen pen(QColor::fromRgbF(kRuleGrey, kRuleGrey, kRuleGrey));
    pen.setWidthF(1.0);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);  // the rule ends exactly at the text column's edges
    painter.setPen(pen);
    const double qtY = kPageHeight - y;
    painter.drawLine(QLineF(kLeft, qtY, kPageWidth - kLeft, qtY));
}

// "Scale 1:1" at true size or larger, else "Scale 1:2.35".
QString scaleLine(double denominator) {
    return QString::fromStdString("Scale 1:" + (denominator > 1.0 ? text::fixed(denominator, 2) : std::string("1")));
}

void drawPicture(QPainter& painter, const Page& page, double paperScale) {
    if (page.picture) {
        const QRectF box = pictureBox();
        painter.save();
        painter.setClipRect(box);
        page.picture(painter, box);
        painter.restore();
    }
    const QString caption = page.scaleDenominator > 0.0 ? scaleLine(page.scaleDenominator / paperScale) : page.caption;
    if (!caption.isEmpty()) {
        drawTextLine(painter, caption, Face::Regular, page.picture ? 10.0 : 12.0,
                     page.picture ? kCaptionY : kCaptionInPlaceY, kLeft, kPictureWidth);
    }
}

void drawKey(QPainter& painter, const std::vector<KeyRow>& key) {
    const std::size_t rows = std::min<std::size_t>(key.size(), kKeyRows);
    for (std::size_t i = 0; i < rows; ++i) {
        const double baseline = kKeyFirstY - kKeySpacing * static_cast<double>(i);
        if (key[i].swatch.isValid()) {
            // A thin grey edge keeps the pale thread colours apart from the paper.
            painter.setPen(QPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f), 0.5));
            painter.setBrush(key[i].swatch);
            painter.drawRect(QRectF(kKeyLeft, kPageHeight - baseline - kSwatchSize + 0.5, kSwatchSize, kSwatchSize));
            painter.setBrush(Qt::NoBrush);
        }
        drawTextLine(painter, key[i].text, Face::Regular, kKeySize, baseline, kKeyTextLeft, kKeyTextWidth);
    }
}

// A detail's value broken into lines of `width` points: the start and length
// of each line in the value, at word boundaries where it can.
std::vector<std::pair<qsizetype, qsizetype>> breakIntoLines(QPainter& painter, const QString& value, double width) {
    QTextLayout layout(value, sheetFont(Face::Regular, 12.0), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.empty()) {
        lines.emplace_back(0, 0);
    }
    return lines;
}

void drawDetails(QPainter& painter, const Page& page) {
    const auto available = static_cast<std::size_t>(page.lines.size());
    const QFontMetricsF metrics(sheetFont(Face::Regular, 12.0), painter.device());
    const double right = kPageWidth - kLeft;
    struct Placed {
        double valueLeft;
        std::vector<std::pair<qsizetype, qsizetype>> lines;
    };
    std::vector<Placed> placed;
    std::size_t used = 0;
    for (const Detail& detail : page.details) {
        // A label never leaves its value less than a fifth of the column.
        const double valueLeft =
            std::min(kDetailsLeft + metrics.horizontalAdvance(detail.label), right - (right - kDetailsLeft) / 5);
        placed.push_back({valueLeft, breakIntoLines(painter, detail.value, right - valueLeft)});
        used += placed.back().lines.size();
    }
    // Too many lines for the block: the longest value gives up its last line
    // break, and that line is squeezed, until the details fit.
    while (used > available) {
        const auto longest = std::max_element(placed.rbegin(), placed.rend(), [](const Placed& a, const Placed& b) {
            return a.lines.size() < b.lines.size();
        });
        if (longest->lines.size() < 2) {
            break;  // more details than lines: the page's caller keeps that from happening
        }
        auto& lines = longest->lines;
        lines[lines.size() - 2].second += lines.back().second;
        lines.pop_back();
        --used;
    }
    std::size_t line = 0;
    for (std::size_t i = 0; i < placed.size() && line < available; ++i) {
        const Detail& detail = page.details[i];
        const double first = kFirstLineY - kLineSpacing * static_cast<double>(line);
        drawTextLine(painter, detail.label, Face::Regular, 12.0, first, kDetailsLeft, right - kDetailsLeft);
        for (const auto& [start, length] : placed[i].lines) {
            if (line >= available) {
                break;
            }
            const double baseline = kFirstLineY - kLineSpacing * static_cast<double>(line++);
            drawTextLine(painter, detail.value.mid(start, length).trimmed(), Face::Regular, 12.0, baseline,
                         placed[i].valueLeft, right - placed[i].valueLeft);
        }
    }
}

}  // namespace

QRectF pictureBox() { return {kLeft, kPageHeight - kPictureTop, kPictureWidth, kPictureHeight}; }

QSizeF sheetSize() { return {kPageWidth, kPageHeight}; }

void drawPage(QPainter& painter, const Page& page, const QString& brand, std::size_t number, std::size_t count,
              double paperScale) {
    // Case mapping of QString is Unicode's own, independent of the locale.
    drawTextLine(painter, brand.toUpper(), Face::Bold, 10.0, kBrandY);
    drawTextLine(painter, page.title, Face::Bold, 27.0, kTitleY);
    drawTextLine(painter, page.subtitle, Face::Regular, 12.0, kSubtitleY);
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        const double baseline = kFirstLineY - kLineSpacing * static_cast<double>(i);
        drawRule(painter, baseline - kRuleBelowBaseline);
        drawTextLine(painter, page.lines[i], Face::Regular, 12.0, baseline);
    }
    drawDetails(painter, page);
    drawPicture(painter, page, paperScale);
    drawKey(painter, page.key);
    const std::string counter =
        text::integer(static_cast<std::int64_t>(number)) + " / " + text::integer(static_cast<std::int64_t>(count));
    drawTextLine(painter, QString::fromStdString(counter), Face::Regular, 9.0, kFooterY);
}

namespace {

// A PDF with an empty page tree. A painter on a QPdfWriter always opens a
// first page, so a document without pages is written out directly.
QByteArray documentWithoutPages() {
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const qsizetype catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype pageTree = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    // Cross-reference entries are exactly 20 bytes each: 10-digit offset, space, generation, type, space LF.
    const auto entry = [](qsizetype offset) {
        return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    };
    pdf += "xref\n0 3\n0000000000 65535 f \n" + entry(catalog) + entry(pageTree);
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

QByteArray data(std::span<const Page> pages, const QString& brand) {
    if (pages.empty()) {
        return documentWithoutPages();
    }
    // Fonts and the PDF engine's text layout need the GUI application object.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw DocumentError();
    }

    QByteArray bytes;
    QBuffer sink(&bytes);
    if (!sink.open(QIODevice::WriteOnly)) {
        throw DocumentError();
    }
    {
        QPdfWriter writer(&sink);
        const QPageSize a4(QSizeF(kPageWidth, kPageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(a4, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setResolution(72);

        QPainter painter;
        if (!painter.begin(&writer)) {
            throw DocumentError();
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            if (k > 0 && !writer.newPage()) {
                throw DocumentError();
            }
            drawPage(painter, pages[k], brand, k + 1, pages.size());
        }
        if (!painter.end()) {
            throw DocumentError();
        }
    }
    return bytes;
}

}  // namespace PrintSheet
}  // namespace loomvane
