#include "desk/job_queue.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include "costing/number_text.h"
#include "desk/text_styles.h"
#include "preview/thumbnails.h"

namespace loomvane {

QString countLine(const DesignFigures& figures) {
    return QString::fromStdString(text::integer(figures.stitches) + " stitches \u00B7 " +
                                  text::integer(figures.colors) + " passes");
}

// ---- model

JobQueueModel::JobQueueModel(DeskState& state, QObject* parent) : QAbstractListModel(parent), state_(state) {
    connect(&state_, &DeskState::queueChanged, this, &JobQueueModel::reload);
    connect(&state_, &DeskState::changed, this, &JobQueueModel::followCurrent);
    connect(&state_, &DeskState::designsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&state_, &DeskState::designsInserted, this, &JobQueueModel::followInsert);
    connect(&state_, &DeskState::designsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&state_, &DeskState::designsRemoved, this, &JobQueueModel::followRemove);
    // Qt counts the destination before the row leaves: one further down.
    connect(&state_, &DeskState::designAboutToBeMoved, this,
            [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    connect(&state_, &DeskState::designMoved, this, &JobQueueModel::followMove);
    reload();
}

// The kept texts and the highlighted row follow each edit, so that no row is
// looked at again: an edit costs the same in a queue of any length.
void JobQueueModel::followInsert(int first, int last) {
    const auto at = static_cast<std::ptrdiff_t>(first);
    const auto count = static_cast<std::size_t>(last - first + 1);
    names_.insert(names_.begin() + at, count, QString());
    countLines_.insert(countLines_.begin() + at, count, QString());
    for (int row = first; row <= last; ++row) {
        names_[static_cast<std::size_t>(row)] = QString::fromStdString(entryAt(row)->design.name);
    }
    if (currentRow_ >= first) {
        currentRow_ += last - first + 1;
    }
    endInsertRows();
}

void JobQueueModel::followRemove(int first, int last) {
    names_.erase(names_.begin() + first, names_.begin() + last + 1);
    countLines_.erase(countLines_.begin() + first, countLines_.begin() + last + 1);
    if (currentRow_ > last) {
        currentRow_ -= last - first + 1;
    } else if (currentRow_ >= first) {
        currentRow_ = -1;
    }
    endRemoveRows();
}

void JobQueueModel::followMove(int from, int to) {
    for (auto* texts : {&names_, &countLines_}) {
        if (from < to) {
            std::rotate(texts->begin() + from, texts->begin() + from + 1, texts->begin() + to + 1);
        } else {
            std::rotate(texts->begin() + to, texts->begin() + from, texts->begin() + from + 1);
        }
    }
    if (currentRow_ == from) {
        currentRow_ = to;
    } else if (from < currentRow_ && currentRow_ <= to) {
        --currentRow_;
    } else if (to <= currentRow_ && currentRow_ < from) {
        ++currentRow_;
    }
    endMoveRows();
}

Qt::ItemFlags JobQueueModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;  // drops land between rows
    }
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

bool JobQueueModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                             const QModelIndex& destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0 ||
        sourceRow >= rowCount() || destinationChild < 0 || destinationChild > rowCount()) {
        return false;
    }
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    if (to != sourceRow) {
        emit moveRequested(sourceRow, to);
    }
    return true;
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
        // A screen reader reads the row as it is shown: the name, the counts,
        // then where it stands in the queue.
        return names_[row] + QStringLiteral(", ") + data(index, CountLineRole).toString() + QStringLiteral(", ") +
               QString::fromStdString(text::integer(index.row() + 1) + " of " + text::integer(rowCount()));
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

DesignId JobQueueModel::designAt(int row) const { return entryAt(row)->design.id(); }

const SharedDesign& JobQueueModel::entryAt(int row) const { return state_.designs().at(static_cast<std::size_t>(row)); }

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
        return;  // the queue is being edited: the edit's own change comes next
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

void JobQueueDelegate::follow(const QAbstractItemModel* model) {
    // Heights not measured yet stay -1; a row past the kept ones is measured when asked.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (static_cast<std::size_t>(first) <= textHeights_.size()) {
            textHeights_.insert(textHeights_.begin() + first, static_cast<std::size_t>(last - first + 1), -1);
        }
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const auto end = std::min(textHeights_.size(), static_cast<std::size_t>(last) + 1);
        if (static_cast<std::size_t>(first) < end) {
            textHeights_.erase(textHeights_.begin() + first, textHeights_.begin() + static_cast<std::ptrdiff_t>(end));
        }
    });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int destination) {
                const int to = destination > from ? destination - 1 : destination;
                if (static_cast<std::size_t>(std::max(from, to)) >= textHeights_.size()) {
                    textHeights_.clear();  // measured again as the rows are shown
                } else if (from < to) {
                    std::rotate(textHeights_.begin() + from, textHeights_.begin() + from + 1, textHeights_.begin() + to + 1);
                } else {
                    std::rotate(textHeights_.begin() + to, textHeights_.begin() + from, textHeights_.begin() + from + 1);
                }
            });
    connect(model, &QAbstractItemModel::modelReset, this, &JobQueueDelegate::forgetSizes);
}

void JobQueueDelegate::forgetSizes() {
    textHeights_.clear();
    measuredWidth_ = -1;
}

int JobQueueDelegate::textHeight(const QModelIndex& index, int textWidth) const {
    if (textWidth != measuredWidth_) {
        textHeights_.clear();
        measuredWidth_ = textWidth;
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= textHeights_.size()) {
        textHeights_.resize(static_cast<std::size_t>(index.model()->rowCount()), -1);
    }
    if (row < textHeights_.size() && textHeights_[row] >= 0) {
        return textHeights_[row];
    }
    const int height = wrappedHeight(index.data(Qt::DisplayRole).toString(), style::headline(), textWidth) +
                       kLineGapPx +
                       wrappedHeight(index.data(JobQueueModel::CountLineRole).toString(), style::caption(), textWidth);
    if (row < textHeights_.size()) {
        textHeights_[row] = height;
    }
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
    const SharedDesign& entry = static_cast<const JobQueueModel*>(index.model())->entryAt(index.row());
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

    // The counts under the name, wrapped at the middle dot when the row is narrow.
    const QString counts = index.data(JobQueueModel::CountLineRole).toString();
    const QFont caption = style::caption();
    const int countTop = static_cast<int>(origin.y()) + textHeight(index, textWidth) -
                         wrappedHeight(counts, caption, textWidth);
    QTextLayout countLayout(counts, caption);
    layoutName(countLayout, textWidth);
    painter->setPen(style::secondaryText(option.palette));
    countLayout.draw(painter, QPointF(origin.x(), countTop));
    painter->restore();
}

// ---- list

QModelIndex QueueListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (!current.isValid() || rows == 0) {
        return QListView::moveCursor(action, modifiers);
    }
    const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForIndex(current).height()));
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    return model()->index(std::clamp(row, 0, rows - 1), current.column(), rootIndex());
}

// ---- column

JobQueueColumn::JobQueueColumn(DeskState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      thumbnails_(new Thumbnails(this)),
      caption_(new QLabel(this)),
      list_(new QueueListView(this)),
      model_(new JobQueueModel(state, this)),
      delegate_(new JobQueueDelegate(thumbnails_, this)),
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
    // The view's one selected row is the current design's; it is what a drag
    // takes. The rows are painted from the desk's current design.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setDragEnabled(true);
    list_->setAcceptDrops(true);
    list_->setDropIndicatorShown(true);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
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
    delegate_->follow(model_);
    // A picture painted: the rows on screen are painted again (one update for the viewport).
    connect(thumbnails_, &Thumbnails::pictureReady, list_->viewport(), qOverload<>(&QWidget::update));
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
                if (!followingState_ && !state_.editing()) {
                    choose(index);
                }
                revealCurrent();
            });
    reveal_.setSingleShot(true);
    reveal_.setInterval(0);
    connect(&reveal_, &QTimer::timeout, this, &JobQueueColumn::scrollToCurrent);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this, choose](const QPoint& at) {
        const QModelIndex index = list_->indexAt(at);
        if (!index.isValid() || rowActions_.isEmpty()) {
            return;
        }
        choose(index);
        QMenu menu(this);
        menu.addActions(rowActions_);
        menu.exec(list_->viewport()->mapToGlobal(at));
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
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    revealCurrent();
}

void JobQueueColumn::revealCurrent() {
    // The layout lays out a batch of rows and widens the scrolling range at
    // each turn of the event loop: the row is looked at again at the next
    // turns, at most until the layout could have reached every row.
    revealTurns_ = model_->rowCount() / list_->batchSize() + 2;
    scrollToCurrent();
}

void JobQueueColumn::scrollToCurrent() {
    const QModelIndex index = list_->currentIndex();
    if (!index.isValid() || !list_->isVisible()) {
        return;
    }
    list_->scrollTo(index);
    if (!list_->viewport()->rect().intersects(list_->visualRect(index)) && revealTurns_-- > 0) {
        reveal_.start();
    }
}

}  // namespace loomvane
