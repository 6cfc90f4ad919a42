// Reads back what a PDF shows, through poppler: pages, their text lines with
// position and size, fonts, and rendered pixels. Tests state what an operator
// would see on the sheet, not which bytes the writer chose.
#pragma once

#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace loomvane::testing {

// Vertical metrics of Liberation Sans, in font units per 2048: a text box from
// poppler spans ascent plus descent, with the baseline at the ascent.
constexpr double kAscent = 1854.0 / 2048.0;
constexpr double kDescent = 434.0 / 2048.0;
constexpr double kSpaceAdvance = 569.0 / 2048.0;
constexpr double kCapHeight = 1409.0 / 2048.0;  // capitals and digits stand this high
constexpr double kPageHeight = 842.0;           // A4
// A gap between words this wide (points) parts two columns of text.
constexpr double kColumnGap = 24.0;

struct TextLine {
    std::string text;  // words with the spaces between them restored from the gaps
    double left;       // x of the first glyph's origin, points
    double right;      // end of the last glyph's advance, points
    double baseline;   // from the bottom edge of the page, points
    double fontSize;   // points
    std::string font;  // PDF name of the first word's font, e.g. "LiberationSans-Bold"
};

struct PdfPage {
    double width;
    double height;
    std::vector<TextLine> lines;  // top to bottom
};

// The middle of a line of digits or capitals (a stop's number in its badge).
inline double middleX(const TextLine& line) {
    return (line.left + line.right) / 2;
}
inline double middleY(const TextLine& line) {
    return line.baseline + line.fontSize * kCapHeight / 2;
}

class PdfReading {
public:
    // poppler reads from the buffer for as long as the document lives, so it keeps its own copy.
    explicit PdfReading(QByteArray bytes)
        : bytes_(std::move(bytes)),
          document_(poppler::document::load_from_raw_data(bytes_.constData(), static_cast<int>(bytes_.size()))) {}

    bool opened() const { return document_ != nullptr; }
    int pageCount() const { return document_->pages(); }
    std::vector<poppler::font_info> fonts() const { return document_->fonts(); }

    PdfPage page(int index) const { return read(index, true); }

    // The page's words one by one, never joined into lines: the numbers on a
    // picture, however near each other.
    PdfPage words(int index) const { return read(index, false); }

    // Grey level 0-255 of the pixel covering the point (x, y) of page `index`,
    // y measured from the bottom, rendered at `dpi`. Pick points well inside a
    // shape: edge pixels are blended with the paper.
    struct Raster {
        poppler::image image;
        double scale;  // pixels per point
        double pageHeight;  // points
        int greyAt(double x, double y) const {
            const int column = static_cast<int>(std::floor(x * scale));
            const int row = static_cast<int>(std::floor((pageHeight - y) * scale));
            const auto* pixel =
                reinterpret_cast<const std::uint8_t*>(image.const_data()) + row * image.bytes_per_row() + column * 4;
            return (pixel[0] + pixel[1] + pixel[2]) / 3;  // BGRA; the sheet is grey only
        }
        // Red, green and blue (0-255) of the pixel at `column`, `row`, counted from the top-left.
        struct Rgb {
            int red, green, blue;
        };
        Rgb pixel(int column, int row) const {
            const auto* p =
                reinterpret_cast<const std::uint8_t*>(image.const_data()) + row * image.bytes_per_row() + column * 4;
            return {p[2], p[1], p[0]};
        }
        // The first and last column of the longest run of pixels darker than
        // `paper` (0-255) in pixel row `row`.
        std::pair<int, int> longestRun(int row, int paper = 245) const {
            std::pair<int, int> longest{0, -1};
            int start = -1;
            for (int column = 0; column <= width(); ++column) {
                const bool ink = column < width() && [&] {
                    const Rgb p = pixel(column, row);
                    return (p.red + p.green + p.blue) / 3 < paper;
                }();
                if (ink && start < 0) {
                    start = column;
                } else if (!ink && start >= 0) {
                    if (column - 1 - start > longest.second - longest.first) {
                        longest = {start, column - 1};
                    }
                    start = -1;
                }
            }
            return longest;
        }
        int width() const { return image.width(); }
        int height() const { return image.height(); }
        // The share of pixels of the same size `other` differs from by more
        // than `fuzz` (0-255) in a colour channel; 1 when the sizes differ.
        double differingShare(const Raster& other, int fuzz) const {
            if (width() != other.width() || height() != other.height()) {
                return 1.0;
            }
            std::int64_t differing = 0;
            for (int row = 0; row < height(); ++row) {
                for (int column = 0; column < width(); ++column) {
                    const Rgb a = pixel(column, row);
                    const Rgb b = other.pixel(column, row);
                    if (std::abs(a.red - b.red) > fuzz || std::abs(a.green - b.green) > fuzz ||
                        std::abs(a.blue - b.blue) > fuzz) {
                        ++differing;
                    }
                }
            }
            return static_cast<double>(differing) / (static_cast<double>(width()) * height());
        }
    };
    Raster render(int index, double dpi) const {
        const std::unique_ptr<poppler::page> page(document_->create_page(index));
        poppler::page_renderer renderer;
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
        renderer.set_image_format(poppler::image::format_argb32);
        return Raster{renderer.render_page(page.get(), dpi, dpi), dpi / 72.0,
                      page->page_rect(poppler::media_box).height()};
    }

private:
    PdfPage read(int index, bool joinLines) const {
        const std::unique_ptr<poppler::page> page(document_->create_page(index));
        const poppler::rectf box = page->page_rect(poppler::media_box);
        PdfPage result{box.width(), box.height(), {}};

        std::vector<poppler::text_box> words = page->text_list(poppler::page::text_list_include_font);
        std::stable_sort(words.begin(), words.end(), [](const poppler::text_box& a, const poppler::text_box& b) {
            return a.bbox().y() < b.bbox().y() - 0.5 ||
                   (std::abs(a.bbox().y() - b.bbox().y()) <= 0.5 && a.bbox().x() < b.bbox().x());
        });
        for (const poppler::text_box& word : words) {
            const poppler::rectf r = word.bbox();
            const double size = r.height() / (kAscent + kDescent);
            const double baseline = result.height - (r.y() + size * kAscent);
            const poppler::byte_array utf8 = word.text().to_utf8();
            const std::string text(utf8.begin(), utf8.end());
            // Words on one baseline make one line, unless a wide gap parts them
            // (the order's details beside a body line are a line of their own).
            if (joinLines && !result.lines.empty() && std::abs(result.lines.back().baseline - baseline) < 0.5 &&
                r.x() - result.lines.back().right < kColumnGap) {
                TextLine& line = result.lines.back();
                // A space of this font is 0.278 em; a line squeezed to fit keeps its words apart by at least one.
                const double gap = r.x() - line.right;
                const int spaces = std::max(1, static_cast<int>(std::lround(gap / (kSpaceAdvance * size))));
                line.text += std::string(static_cast<std::size_t>(spaces), ' ') + text;
                line.right = r.x() + r.width();
            } else {
                result.lines.push_back(TextLine{text, r.x(), r.x() + r.width(), baseline, size, word.get_font_name(0)});
            }
        }
        return result;
    }

    QByteArray bytes_;
    std::unique_ptr<poppler::document> document_;
};

// The length in millimetres of the scale bar on a rendered page: the longest
// run of ink in the pixel row through the bar's middle, left of its label
// "50 mm". 0 without the label.
inline double scaleBarMM(const PdfReading& reading, int page, double dpi = 300.0) {
    const PdfPage text = reading.page(page);
    const auto label =
        std::find_if(text.lines.begin(), text.lines.end(), [](const TextLine& line) { return line.text == "50 mm"; });
    if (label == text.lines.end()) {
        return 0.0;
    }
    const PdfReading::Raster raster = reading.render(page, dpi);
    const int row = static_cast<int>((text.height - label->baseline - 3.5) * dpi / 72.0);
    const auto [first, last] = raster.longestRun(row);
    if (last * 72.0 / dpi > label->left) {
        return 0.0;  // the longest run is not the bar
    }
    return (last - first + 1) * 25.4 / dpi;
}

}  // namespace loomvane::testing
