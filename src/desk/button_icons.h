// The header buttons' icons, drawn for the palette's text colour so that they
// read in light and dark palettes alike.
#pragma once

#include <QColor>
#include <QIcon>

namespace loomvane {

// The import button's icon: a folder with a plus badge, in `color`. The plus
// is cut out of the badge, so it shows the button's own background under any
// palette.
QIcon folderPlusIcon(const QColor& color);
// The add button's icon: two sheets with the same plus badge.
QIcon sheetsPlusIcon(const QColor& color);

}  // namespace loomvane
