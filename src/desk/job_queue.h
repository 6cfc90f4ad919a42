// The job queue column: a caption, the list of designs and the drop hint.
//
// The list is a QListView over JobQueueModel, painted by JobQueueDelegate, so
// a queue of thousands of designs costs only the rows in view, their pictures
// included. The highlight follows the desk's current design, not the view's
// own selection. The model follows the desk's queue edits row by row; a row
// dragged to another place is asked of the desk (moveRequested), which moves
// it as an undoable edit.
#pragma once

#include <QAbstractListModel>
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "desk/desk_state.h"
#include "desk/queue_row_delegate.h"

namespace loomvane {

class Thumbnails;

class JobQueueModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CountLineRole = Qt::UserRole + 1, IsCurrentRole };

    explicit JobQueueModel(DeskState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the design's name; CountLineRole: "5120 stitches · 4 passes";
    // IsCurrentRole: whether the row is the desk's current design;
    // AccessibleTextRole: "cake.dst, 5120 stitches · 4 passes, 3 of 12".
    QVariant data(const QModelIndex& index, int role) const override;
    DesignId designAt(int row) const;
    const SharedDesign& entryAt(int row) const;
    int highlightedRow() const { return currentRow_; }  // -1: none

    // Rows can be dragged within the list; a move is asked of the desk.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

signals:
    // The row `from` dragged to end at row `to`.
    void moveRequested(int from, int to);

private:
    void reload();
    void followCurrent();
    void followInsert(int first, int last);
    void followRemove(int first, int last);
    void followMove(int from, int to);

    DeskState& state_;
    std::vector<QString> names_;
    mutable std::vector<QString> countLines_;  // filled as rows come into view
    int currentRow_ = -1;
};

// "5120 stitches · 4 passes"
QString countLine(const DesignFigures& figures);

// The list of the queue. Qt's own cursor keys walk from the current row's
// rectangle to the rows laid out beside it; while a batched layout has not yet
// reached the rows beyond, PageDown's walk does not come back and End finds
// the first row (Qt 6.4). The queue is one column of rows, so the keys move
// by rows here: Up and Down one, PageUp and PageDown as many as fit in the
// view at the current row's height, Home and End to the ends.
class QueueListView : public QListView {
public:
    using QListView::QListView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

class JobQueueColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidthPx = 190;

    explicit JobQueueColumn(DeskState& state, QWidget* parent = nullptr);

    QLabel* caption() const { return caption_; }  // "SAMPLE QUEUE" / "JOB QUEUE"
    QListView* list() const { return list_; }
    QLabel* hint() const { return hint_; }
    JobQueueModel* model() const { return model_; }
    Thumbnails* thumbnails() const { return thumbnails_; }
    // The commands of a row's context menu; right-clicking a row makes it current first.
    void setRowActions(QList<QAction*> actions) { rowActions_ = std::move(actions); }

private:
    void showState();
    void followCurrent();
    // Scrolls the current row into view; while the batched layout has not
    // reached it yet, again once the layout has gone on.
    void revealCurrent();
    void scrollToCurrent();

    DeskState& state_;
    QTimer reveal_;
    int revealTurns_ = 0;  // turns of the event loop left to scrollToCurrent()
    bool followingState_ = false;  // the view's current row is being set to the desk's
    QList<QAction*> rowActions_;
    Thumbnails* thumbnails_;
    QLabel* caption_;
    QListView* list_;
    JobQueueModel* model_;
    JobQueueDelegate* delegate_;
    QLabel* hint_;
};

}  // namespace loomvane
