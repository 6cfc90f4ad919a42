#include "desk/text_styles.h"

#include <QApplication>
#include <algorithm>

namespace loomvane::style {
namespace {

// Sizes relative to the body text, as desktop style guides scale them; small
// styles never drop below a legible 8 pt.
QFont scaled(double factor, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(std::max(8.0, body * factor));
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont largeTitle() { return scaled(2.0, QFont::Bold); }
QFont headline() { return scaled(1.0, QFont::DemiBold); }
QFont body() { return QApplication::font(); }
QFont callout() { return scaled(0.92); }
QFont caption() { return scaled(0.85); }

QColor secondaryText(const QPalette& palette) {
    // The text colour blended 45% towards the background: readable, clearly quieter.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor back = palette.color(QPalette::Window);
    const auto mix = [](int a, int b) { return (a * 55 + b * 45) / 100; };
    return QColor(mix(text.red(), back.red()), mix(text.green(), back.green()), mix(text.blue(), back.blue()));
}

QColor accent(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Highlight); }

QColor warningText(const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    return dark ? QColor(255, 128, 118) : QColor(176, 28, 28);
}

}  // namespace loomvane::style
