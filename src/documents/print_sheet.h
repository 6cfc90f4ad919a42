// PrintSheet: simple text pages rendered as one PDF document, one A4 page each,
// in a fixed layout: brand line, title, subtitle, ruled body lines, page counter.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <stdexcept>

namespace loomvane {

// The document could not be produced; what() is the sentence the status line shows.
class DocumentError : public std::runtime_error {
public:
    DocumentError();
};

namespace PrintSheet {

struct Page {
    QString title;      // large heading
    QString subtitle;   // line under the heading
    QStringList lines;  // body lines, top to bottom; at most 24 fit above the counter
};

// The complete PDF: one page per entry, in order, with `brand` in upper case at
// the top of each. No pages gives a valid document without pages. Needs a
// QGuiApplication (fonts); throws DocumentError when the PDF cannot be written.
QByteArray data(std::span<const Page> pages, const QString& brand);

}  // namespace PrintSheet
}  // namespace loomvane
