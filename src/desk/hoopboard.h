// The desk window's content: header, main row (queue, preview, setup), divider
// and footer. It owns the desk state, shows it, and forwards the operator's
// actions: the import button, drops of files and folders, queue row clicks.
#pragma once

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <stop_token>

#include "desk/desk_state.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace loomvane {

class JobQueueColumn;
class StatusLine;

class Hoopboard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPaddingPx = 22;
    static constexpr int kSectionSpacingPx = 16;
    static constexpr int kMainRowSpacingPx = 18;
    static constexpr int kSetupWidthPx = 210;
    static constexpr QSize kDefaultSize{1090, 695};
    static constexpr QSize kMinimumSize{850, 540};

    // Shows a dialog and returns the files and folders chosen, or nothing.
    using Chooser = std::function<QStringList(QWidget* parent)>;

    explicit Hoopboard(QWidget* parent = nullptr);
    ~Hoopboard() override;

    DeskState& state() { return state_; }
    const DeskState& state() const { return state_; }

    // The middle and right columns, shown while there is a current design.
    // The pane given replaces the one there and is owned by the board.
    void setPreviewPane(QWidget* pane);
    void setSetupPanel(QWidget* panel);
    QVBoxLayout* previewColumn() const { return previewColumn_; }  // 9 px between children
    QVBoxLayout* setupColumn() const { return setupColumn_; }      // 12 px between children

    // The import button's dialog; replaceable so tests need no modal dialog.
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // Where the launch looks for the shipped samples, in order.
    void setSampleFolders(QStringList folders) { sampleFolders_ = std::move(folders); }

    // The import button: choose files and folders, then import them.
    void pickDesigns();
    // A drop or a confirmed choice: false, and nothing happens, while an import runs.
    bool importPaths(const QStringList& paths);
    // Runs once, when first shown: fills an empty queue with the samples.
    void loadSamples();

    QPushButton* importButton() const { return importButton_; }
    JobQueueColumn* queueColumn() const { return queue_; }
    StatusLine* statusLine() const { return statusLine_; }
    QWidget* previewPane() const { return previewPane_; }
    QWidget* setupPanel() const { return setupPanel_; }

signals:
    // An import's result has been applied.
    void importFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showState();
    static void replaceIn(QVBoxLayout* column, QWidget*& slot, QWidget* pane);

    DeskState state_;
    Chooser chooser_;
    QStringList sampleFolders_;
    bool launched_ = false;
    QFutureWatcher<ImportResult> import_;
    std::stop_source stopImport_;

    QPushButton* importButton_;
    JobQueueColumn* queue_;
    QWidget* previewSlot_;
    QVBoxLayout* previewColumn_;
    QWidget* previewPane_ = nullptr;
    QWidget* setupSlot_;
    QVBoxLayout* setupColumn_;
    QWidget* setupPanel_ = nullptr;
    StatusLine* statusLine_;
};

// The default chooser: a file dialog in which several files and folders can be
// selected at once.
QStringList chooseFilesAndFolders(QWidget* parent);

// Where the shipped samples live: beside the program, then in the installed
// data folder.
QStringList defaultSampleFolders();

// The import button's icon: a folder with a plus badge, in `color`.
QIcon folderPlusIcon(const QColor& color);

}  // namespace loomvane
