#include "desk/job_queue.h"

#include <QMenu>
#include <QScopedValueRollback>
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
