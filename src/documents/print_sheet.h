// PrintSheet: simple text pages rendered as one PDF document, one A4 page each,
// in a fixed layout: brand line, title, subtitle, ruled body lines, page counter.
// Under the lines a page may carry a picture that its caller paints, with a
// caption, and beside it a key: rows of a colour swatch and a line of text.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

class QPainter;

namespace loomvane {

// The document could not be produced; what() is the sentence the status line shows.
class DocumentError : public std::runtime_error {
public:
    DocumentError();
};

namespace PrintSheet {

// One row of a page's key. A row without a valid swatch colour is text alone.
struct KeyRow {
    QColor swatch;
    QString text;
};

// One of the order's details, printed in the right half of the block of body
// lines: "Customer   " and "Acme". A value too long for its line goes on over
// the next lines, under the value's start.
struct Detail {
    QString label;
    QString value;
};

// Paints a page's picture into `box` (points, origin at the top-left corner of
// the sheet, y downwards). Painting is clipped to the box.
using Picture = std::function<void(QPainter& painter, const QRectF& box)>;

struct Page {
    QString title;      // large heading
    QString subtitle;   // line under the heading
    QStringList lines;  // body lines, top to bottom; at most 24 fit above the counter
    // A picture in pictureBox(), under the eleventh line's place, and one line
    // under it; without a picture a non-empty caption stands in its place.
    // A page with a picture or a key holds at most 11 body lines.
    Picture picture = {};
    QString caption = {};
    // The picture's scale on A4 as N of "1:N" (1 is true size): with a picture,
    // the line under it gives the scale printed, "Scale 1:1" or "Scale 1:2.35",
    // in place of the caption. 0: no scale line.
    double scaleDenominator = 0.0;
    std::vector<KeyRow> key = {};  // beside the picture, top to bottom; at most kKeyRows
    // Beside the body lines, top to bottom, from the first line's baseline:
    // never more lines than the page has body lines (a value that would need
    // more is squeezed onto its last line), never over a body line's text.
    std::vector<Detail> details = {};
};

// Where the details start, in points from the sheet's left edge: the body
// lines' texts end well before it.
inline constexpr double kDetailsLeft = 310.0;

// Where every page's picture goes: 318 × 280 points (112.2 × 98.8 mm) from the
// left margin, just under the eleventh line's rule, in points from the sheet's
// top-left corner. Keys and captions stay clear of it and of the footer.
QRectF pictureBox();
// Rows of the key that fit beside the picture; later rows are not drawn.
inline constexpr int kKeyRows = 20;
// Width of a key row's text, after its swatch: longer rows are squeezed to it.
inline constexpr double kKeyTextWidth = 151.0;

// The sheet's size in points: A4 portrait, 595 × 842.
QSizeF sheetSize();

// Draws one page onto `painter` in the sheet's points (origin at the sheet's
// top-left corner, one unit a point), with `brand` in upper case and the
// counter "number / count". `paperScale` is how much the sheet is shrunk on
// the paper it lands on (1 on A4): the scale line gives the scale printed.
void drawPage(QPainter& painter, const Page& page, const QString& brand, std::size_t number, std::size_t count,
              double paperScale = 1.0);

// The complete PDF: one page per entry, in order, with `brand` in upper case at
// the top of each. No pages gives a valid document without pages. Needs a
// QGuiApplication (fonts); throws DocumentError when the PDF cannot be written.
QByteArray data(std::span<const Page> pages, const QString& brand);

}  // namespace PrintSheet
}  // namespace loomvane
