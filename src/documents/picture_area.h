// The free area of a sheet's page under its body lines: the picture with its
// badges, its scale line and 50 mm bar (or the caption in its place), and the
// key beside it with its needle column.
#pragma once

#include "documents/print_sheet.h"

class QPainter;

namespace loomvane::PrintSheet {

// The key's rows beside the picture box: the first baseline this far under
// the box's top, the next ones this far apart.
inline constexpr double kKeyFirstBelowTop = 10.0;
inline constexpr double kKeySpacing = 14.0;

void drawPictureArea(QPainter& painter, const Page& page, const Layout& layout);

}  // namespace loomvane::PrintSheet
