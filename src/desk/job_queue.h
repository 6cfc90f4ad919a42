// The job queue column: a caption, the list of designs and the drop hint.
//
// The list is a QListView over JobQueueModel, painted by JobQueueDelegate, so
// a queue of thousands of designs costs only the rows in view. The highlight
// follows the desk's current design, not the view's own selection.
#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QWidget>
#include <vector>

#include "desk/desk_state.h"

namespace loomvane {

class JobQueueModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CountLineRole = Qt::UserRole + 1, IsCurrentRole };

    explicit JobQueueModel(DeskState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the design's name; CountLineRole: "5120 stitches · 4 passes";
    // IsCurrentRole: whether the row is the desk's current design.
    QVariant data(const QModelIndex& index, int role) const override;
    DesignId designAt(int row) const;
    int highlightedRow() const { return currentRow_; }  // -1: none

private:
    void reload();
    void followCurrent();

    DeskState& state_;
    std::vector<QString> names_;
    mutable std::vector<QString> countLines_;  // filled as rows come into view
    int currentRow_ = -1;
};

// "5120 stitches · 4 passes"
QString countLine(const DesignFigures& figures);

class JobQueueDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    static constexpr int kPaddingPx = 9;
    static constexpr int kLineGapPx = 4;
    static constexpr int kRowGapPx = 3;
    static constexpr qreal kCornerRadiusPx = 7;
    static constexpr qreal kHighlightOpacity = 0.13;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Cheap after the first call for a row: the wrapped height of each name is
    // kept until the queue or the list's width changes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void forgetSizes();

private:
    int nameHeight(const QModelIndex& index, int textWidth) const;

    mutable std::vector<int> nameHeights_;  // -1: not measured yet
    mutable int measuredWidth_ = -1;
};

class JobQueueColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidthPx = 190;

    explicit JobQueueColumn(DeskState& state, QWidget* parent = nullptr);

    QLabel* caption() const { return caption_; }  // "SAMPLE QUEUE" / "JOB QUEUE"
    QListView* list() const { return list_; }
    QLabel* hint() const { return hint_; }

private:
    void showState();
    void followCurrent();

    DeskState& state_;
    bool followingState_ = false;  // the view's current row is being set to the desk's
    QLabel* caption_;
    QListView* list_;
    JobQueueModel* model_;
    JobQueueDelegate* delegate_;
    QLabel* hint_;
};

}  // namespace loomvane
