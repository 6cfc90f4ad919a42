// The desk's named text styles and colours, derived from the system font and
// palette so the window follows the desktop's settings.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace loomvane::style {

QFont largeTitle();  // the window title: twice the body size, bold
QFont headline();    // design names: body size, semi-bold
QFont body();        // the application font
QFont callout();     // hints: a little smaller than body
QFont caption();     // counts, captions, the status line

QColor secondaryText(const QPalette& palette);  // text that explains rather than names
QColor accent(const QPalette& palette);         // the platform's highlight colour
// Text that warns (an overdue job, a design that does not fit its hoop): a red
// that keeps its contrast on the palette's background, light or dark.
QColor warningText(const QPalette& palette);

}  // namespace loomvane::style
