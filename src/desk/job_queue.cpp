#include "desk/job_queue.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include "costing/number_text.h"
#include "desk/text_styles.h"

namespace loomvane {

QString countLine(const DesignFigures& figures) {
    return QString::fromStdString(text::integer(figures.stitches) + " stitches \u00B7 " +
                                  text::integer(figures.colors) + " passes");
}

// ---- model

JobQueueModel::JobQueueModel(DeskState& state, QObject* parent) : QAbstractListModel(parent), state_(state) {
    connect(&state_, &DeskState::queueChanged, this, &JobQueueModel::reload);
    connect(&state_, &DeskState::changed, this, &JobQueueModel::followCurrent);
    reload();
}

int JobQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant JobQueueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return names_[row];
    case Qt::AccessibleTextRole:
        // A screen reader reads the row as it is shown: the name, then the counts.
        return names_[row] + QStringLiteral(", ") + data(index, CountLineRole).toString();
    case CountLineRole:
        // From the figures gathered at import; the text made once, for rows that are shown.
        if (countLines_[row].isNull()) {
            countLines_[row] = countLine(state_.designs()[row]->figures);
        }
        return countLines_[row];
    case IsCurrentRole:
        return index.row() == currentRow_;
    default:
        return {};
    }
}

DesignId JobQueueModel::designAt(int row) const {
    return state_.designs().at(static_cast<std::size_t>(row))->design.id();
}

void JobQueueModel::reload() {
    beginResetModel();
    const auto& designs = state_.designs();
    names_.clear();
    names_.reserve(designs.size());
    for (const SharedDesign& entry : designs) {
        names_.push_back(QString::fromStdString(entry->design.name));
    }
    countLines_.assign(designs.size(), QString());
    currentRow_ = state_.currentRow();
    endResetModel();
}

void JobQueueModel::followCurrent() {
    if (names_.size() != state_.designs().size()) {
        return;  // a reload is on its way
    }
    const int row = state_.currentRow();
    if (row == currentRow_) {
        return;
    }
    const int previous = std::exchange(currentRow_, row);
    for (const int changed : {previous, row}) {
        if (changed >= 0) {
            emit dataChanged(index(changed), index(changed), {IsCurrentRole});
        }
    }
}

// ---- delegate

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
    return std::max(1, rowWidth - 2 * JobQueueDelegate::kPaddingPx);
}

bool isLastRow(const QModelIndex& index) { return index.row() + 1 >= index.model()->rowCount(); }

}  // namespace

void JobQueueDelegate::forgetSizes() {
    nameHeights_.clear();
    measuredWidth_ = -1;
}

int JobQueueDelegate::nameHeight(const QModelIndex& index, int textWidth) const {
    if (textWidth != measuredWidth_) {
        nameHeights_.clear();
        measuredWidth_ = textWidth;
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= nameHeights_.size()) {
        nameHeights_.resize(static_cast<std::size_t>(index.model()->rowCount()), -1);
    }
    if (row < nameHeights_.size() && nameHeights_[row] >= 0) {
        return nameHeights_[row];
    }
    const QString name = index.data(Qt::DisplayRole).toString();
    const QFont font = style::headline();
    int height = 0;
    if (QFontMetrics(font).horizontalAdvance(name) <= textWidth) {
        height = QFontMetrics(font).height();
    } else {
        QTextLayout layout(name, font);
        height = static_cast<int>(std::ceil(layoutName(layout, textWidth)->boundingRect().height()));
    }
    if (row < nameHeights_.size()) {
        nameHeights_[row] = height;
    }
    return height;
}

QSize JobQueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int textWidth = textWidthFor(option);
    const int height = kPaddingPx + nameHeight(index, textWidth) + kLineGapPx + QFontMetrics(style::caption()).height() +
                       kPaddingPx + (isLastRow(index) ? 0 : kRowGapPx);
    return {textWidth + 2 * kPaddingPx, height};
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

    const int textWidth = textWidthFor(option);
    const QPointF origin(row.left() + kPaddingPx, row.top() + kPaddingPx);
    const QString name = index.data(Qt::DisplayRole).toString();
    QTextLayout layout(name, style::headline());
    layoutName(layout, textWidth);
    painter->setPen(option.palette.color(QPalette::WindowText));
    layout.draw(painter, origin);

    const QFont caption = style::caption();
    painter->setFont(caption);
    painter->setPen(style::secondaryText(option.palette));
    const QFontMetrics metrics(caption);
    const int countTop = static_cast<int>(origin.y()) + nameHeight(index, textWidth) + kLineGapPx;
    const QString counts = metrics.elidedText(index.data(JobQueueModel::CountLineRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(static_cast<int>(origin.x()), countTop, textWidth, metrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, counts);
    painter->restore();
}

// ---- column

JobQueueColumn::JobQueueColumn(DeskState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      caption_(new QLabel(this)),
      list_(new QListView(this)),
      model_(new JobQueueModel(state, this)),
      delegate_(new JobQueueDelegate(this)),
      hint_(new QLabel(QStringLiteral("Drop design files or a folder here."), this)) {
    setFixedWidth(kWidthPx);

    QFont captionFont = style::caption();
    captionFont.setBold(true);
    caption_->setFont(captionFont);
    QPalette quiet = palette();
    quiet.setColor(QPalette::WindowText, style::secondaryText(palette()));
    caption_->setPalette(quiet);

    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setWordWrap(true);  // also makes the list lay its rows out again when its width changes
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(200);
    list_->setMouseTracking(false);
    list_->setAccessibleName(QStringLiteral("Job queue"));
    list_->setFocusPolicy(Qt::StrongFocus);
    QPalette clear = list_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);  // the list sits on the window's own background
    list_->setPalette(clear);
    connect(model_, &QAbstractItemModel::modelReset, delegate_, &JobQueueDelegate::forgetSizes);
    const auto choose = [this](const QModelIndex& index) {
        if (index.isValid()) {
            state_.chooseRow(model_->designAt(index.row()));
        }
    };
    connect(list_, &QListView::clicked, this, choose);
    connect(list_, &QListView::activated, this, choose);
    // The keys (Up, Down, Home, End, PageUp, PageDown) move the view's current
    // row; moving it chooses the row, as a click does.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, choose](const QModelIndex& index) {
                if (!followingState_) {
                    choose(index);
                }
            });
    connect(model_, &QAbstractItemModel::modelReset, this, &JobQueueColumn::followCurrent);
    connect(model_, &QAbstractItemModel::dataChanged, this, &JobQueueColumn::followCurrent);

    hint_->setFont(style::callout());
    hint_->setPalette(quiet);
    hint_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(caption_);
    layout->addWidget(list_, 1);
    layout->addWidget(hint_);

    connect(&state_, &DeskState::changed, this, &JobQueueColumn::showState);
    showState();
}

void JobQueueColumn::showState() {
    caption_->setText(state_.sample() ? QStringLiteral("SAMPLE QUEUE") : QStringLiteral("JOB QUEUE"));
}

void JobQueueColumn::followCurrent() {
    // The view's current row (where the keys start from) is the highlighted
    // row, whichever way the desk's current design was chosen.
    const int row = model_->highlightedRow();
    const QModelIndex index = row >= 0 ? model_->index(row) : QModelIndex();
    if (list_->currentIndex() == index) {
        return;
    }
    const QScopedValueRollback<bool> guard(followingState_, true);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index.isValid()) {
        list_->scrollTo(index);
    }
}

}  // namespace loomvane
