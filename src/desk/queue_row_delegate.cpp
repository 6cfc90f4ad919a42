#include "desk/queue_row_delegate.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "desk/job_queue_model.h"
#include "desk/text_styles.h"
#include "preview/thumbnails.h"

namespace loomvane {

namespace {

// The name wraps at word boundaries, and inside a word only when the word
// alone is wider than the row.
QTextLayout* layoutName(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return &layout;
}

int textWidthFor(const QStyleOptionViewItem& option) {
    int rowWidth = option.rect.width();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(option.widget)) {
        rowWidth = area->viewport()->width();
    }
    return std::max(1, rowWidth - 2 * JobQueueDelegate::kPaddingPx - JobQueueDelegate::kPicturePx -
                           JobQueueDelegate::kPictureGapPx);
}

// The height of `text` wrapped to `width`: one line's when it fits.
int wrappedHeight(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return metrics.height();
    }
    QTextLayout layout(text, font);
    return static_cast<int>(std::ceil(layoutName(layout, width)->boundingRect().height()));
}

bool isLastRow(const QModelIndex& index) { return index.row() + 1 >= index.model()->rowCount(); }

}  // namespace

JobQueueDelegate::JobQueueDelegate(Thumbnails* thumbnails, QObject* parent)
    : QAbstractItemDelegate(parent), thumbnails_(thumbnails) {}

QRect JobQueueDelegate::pictureRect(const QRect& row) {
    return {row.left() + kPaddingPx, row.top() + kPaddingPx, kPicturePx, kPicturePx};
}

int JobQueueDelegate::textHeight(const QModelIndex& index, int textWidth) const {
    if (textWidth != measuredWidth_) {
        textHeights_.clear();
        measuredWidth_ = textWidth;
    }
    const QPair<qulonglong, quint32> key(index.data(JobQueueModel::JobIdRole).toULongLong(),
                                         index.data(JobQueueModel::RevisionRole).toUInt());
    if (const auto kept = textHeights_.constFind(key); kept != textHeights_.constEnd()) {
        return *kept;
    }
    int height = wrappedHeight(index.data(Qt::DisplayRole).toString(), style::headline(), textWidth) + kLineGapPx +
                 wrappedHeight(index.data(JobQueueModel::CountLineRole).toString(), style::caption(), textWidth);
    if (const QString order = index.data(JobQueueModel::OrderLineRole).toString(); !order.isEmpty()) {
        height += kLineGapPx + wrappedHeight(order, style::caption(), textWidth);
    }
    textHeights_.insert(key, height);
    return height;
}

QSize JobQueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int textWidth = textWidthFor(option);
    const int height = kPaddingPx + std::max(textHeight(index, textWidth), kPicturePx) + kPaddingPx +
                       (isLastRow(index) ? 0 : kRowGapPx);
    return {textWidth + 2 * kPaddingPx + kPicturePx + kPictureGapPx, height};
}

void JobQueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    if (!isLastRow(index)) {
        row.setBottom(row.bottom() - kRowGapPx);
    }
    if (index.data(JobQueueModel::IsCurrentRole).toBool()) {
        QColor fill = style::accent(option.palette);
        fill.setAlphaF(kHighlightOpacity);
        QPainterPath background;
        background.addRoundedRect(QRectF(row), kCornerRadiusPx, kCornerRadiusPx);
        painter->fillPath(background, fill);
    }
    if (option.state & QStyle::State_HasFocus) {
        // The keyboard's row: an outline in the accent colour.
        QPen ring(style::accent(option.palette), 1.5);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row).adjusted(0.75, 0.75, -0.75, -0.75), kCornerRadiusPx, kCornerRadiusPx);
    }

    // The picture, asked for only now that its row is painted; a quiet
    // square until a worker has painted it.
    const QRect picture = pictureRect(row);
    const auto entry = index.data(JobQueueModel::DesignRole).value<SharedDesign>();
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QImage image =
        thumbnails_->picture(std::shared_ptr<const Design>(entry, &entry->design), picture.size(), ratio);
    if (image.isNull()) {
        QColor quiet = style::secondaryText(option.palette);
        quiet.setAlphaF(0.12);
        painter->fillRect(picture, quiet);
    } else {
        painter->drawImage(picture.topLeft(), image);
    }

    const int textWidth = textWidthFor(option);
    const QPointF origin(picture.right() + 1 + kPictureGapPx, row.top() + kPaddingPx);
    const QString name = index.data(Qt::DisplayRole).toString();
    QTextLayout layout(name, style::headline());
    layoutName(layout, textWidth);
    painter->setPen(option.palette.color(QPalette::WindowText));
    layout.draw(painter, origin);

    // The counts under the name, then the order, each wrapped at its middle
    // dots when the row is narrow; an overdue order in the warning colour.
    const QFont caption = style::caption();
    const QString counts = index.data(JobQueueModel::CountLineRole).toString();
    const QString order = index.data(JobQueueModel::OrderLineRole).toString();
    const int orderHeight = order.isEmpty() ? 0 : kLineGapPx + wrappedHeight(order, caption, textWidth);
    const int countTop = static_cast<int>(origin.y()) + textHeight(index, textWidth) - orderHeight -
                         wrappedHeight(counts, caption, textWidth);
    QTextLayout countLayout(counts, caption);
    layoutName(countLayout, textWidth);
    painter->setPen(style::secondaryText(option.palette));
    countLayout.draw(painter, QPointF(origin.x(), countTop));
    if (!order.isEmpty()) {
        QTextLayout orderLayout(order, caption);
        layoutName(orderLayout, textWidth);
        painter->setPen(index.data(JobQueueModel::OverdueRole).toBool() ? style::warningText(option.palette)
                                                                        : option.palette.color(QPalette::WindowText));
        orderLayout.draw(painter, QPointF(origin.x(), countTop + wrappedHeight(counts, caption, textWidth) + kLineGapPx));
    }
    painter->restore();
}

}  // namespace loomvane
