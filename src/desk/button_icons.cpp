#include "desk/button_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace loomvane {

namespace {

// An icon drawn on a 24-unit grid at each size: `outline` stroked in `color`,
// and a plus badge at the bottom right, in a cleared ring.
QIcon plusBadgeIcon(const QColor& color, const std::function<QPainterPath(qreal unit)>& outline) {
    QIcon icon;
    for (const int size : {16, 18, 24, 32, 36, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 24.0;
        painter.setPen(QPen(color, 1.7 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outline(unit));

        const QPointF centre(17.5 * unit, 16.5 * unit);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, 6.2 * unit, 6.2 * unit);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(color);
        painter.drawEllipse(centre, 5 * unit, 5 * unit);
        // The plus is cut out: it shows whatever the button is drawn on, which
        // contrasts with the button's text colour in light and dark palettes.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen plus(Qt::black, 1.6 * unit, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(plus);
        painter.drawLine(centre - QPointF(2.5 * unit, 0), centre + QPointF(2.5 * unit, 0));
        painter.drawLine(centre - QPointF(0, 2.5 * unit), centre + QPointF(0, 2.5 * unit));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon folderPlusIcon(const QColor& color) {
    return plusBadgeIcon(color, [](qreal unit) {
        // A body with a tab at the top left.
        QPainterPath folder;
        folder.moveTo(3 * unit, 7 * unit);
        folder.lineTo(3 * unit, 18 * unit);
        folder.quadTo(3 * unit, 20 * unit, 5 * unit, 20 * unit);
        folder.lineTo(19 * unit, 20 * unit);
        folder.quadTo(21 * unit, 20 * unit, 21 * unit, 18 * unit);
        folder.lineTo(21 * unit, 9.5 * unit);
        folder.quadTo(21 * unit, 7.5 * unit, 19 * unit, 7.5 * unit);
        folder.lineTo(11.5 * unit, 7.5 * unit);
        folder.lineTo(9.5 * unit, 5 * unit);
        folder.lineTo(5 * unit, 5 * unit);
        folder.quadTo(3 * unit, 5 * unit, 3 * unit, 7 * unit);
        return folder;
    });
}

QIcon sheetsPlusIcon(const QColor& color) {
    return plusBadgeIcon(color, [](qreal unit) {
        QPainterPath sheets;
        // The sheet behind: its top and right edges, above and beside the front one.
        sheets.moveTo(8 * unit, 5 * unit);
        sheets.lineTo(8 * unit, 4.5 * unit);
        sheets.quadTo(8 * unit, 2.5 * unit, 10 * unit, 2.5 * unit);
        sheets.lineTo(17 * unit, 2.5 * unit);
        sheets.quadTo(19 * unit, 2.5 * unit, 19 * unit, 4.5 * unit);
        sheets.lineTo(19 * unit, 12 * unit);
        // The sheet in front, its top right corner folded.
        sheets.moveTo(4 * unit, 8.5 * unit);
        sheets.quadTo(4 * unit, 6.5 * unit, 6 * unit, 6.5 * unit);
        sheets.lineTo(11 * unit, 6.5 * unit);
        sheets.lineTo(15 * unit, 10.5 * unit);
        sheets.lineTo(15 * unit, 19.5 * unit);
        sheets.quadTo(15 * unit, 21.5 * unit, 13 * unit, 21.5 * unit);
        sheets.lineTo(6 * unit, 21.5 * unit);
        sheets.quadTo(4 * unit, 21.5 * unit, 4 * unit, 19.5 * unit);
        sheets.closeSubpath();
        sheets.moveTo(11 * unit, 6.5 * unit);
        sheets.lineTo(11 * unit, 10.5 * unit);
        sheets.lineTo(15 * unit, 10.5 * unit);
        return sheets;
    });
}

}  // namespace loomvane
