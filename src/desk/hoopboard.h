// The desk window's content: header, main row (queue, preview, setup), divider
// and footer. It owns the desk state, shows it, and forwards the operator's
// actions: the import button, drops of files and folders, queue row clicks.
#pragma once

#include <QFutureWatcher>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stop_token>

#include "desk/desk_state.h"
#include "desk/job_export.h"
#include "desk/print_job.h"

class QPushButton;
class QShortcut;

namespace loomvane {

class JobQueueColumn;
class PreviewPane;
class SetupPanel;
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

    // The import button's dialog; replaceable so tests need no modal dialog.
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // The export buttons' save dialog; replaceable likewise.
    void setSaveChooser(SaveChooser chooser) { saveChooser_ = std::move(chooser); }
    // Where the launch looks for the shipped samples, in order.
    void setSampleFolders(QStringList folders) { sampleFolders_ = std::move(folders); }

    // The import button: choose files and folders, then import them.
    void pickDesigns();
    // A drop or a confirmed choice: false, and nothing happens, while an import runs.
    bool importPaths(const QStringList& paths);
    // The same with paths in the file system's bytes (dropped URLs keep them).
    bool importItems(std::vector<std::filesystem::path> paths);
    // Runs once, when first shown: fills an empty queue with the samples.
    void loadSamples();
    // Saves the work-order PDF or the schedule CSV of the whole queue: the
    // dialog runs here, the document is built and written on a worker, and
    // the status line then says where it went or what went wrong. Refused
    // while an import or another save runs.
    void exportDocument(bool pdf);
    // Prints the work orders (Ctrl+P): the print dialog runs here, the pages
    // are drawn and sent on a worker, held like a save's document meanwhile.
    void printWorkOrders();
    WorkOrderPrinting& printing() { return printing_; }
    // A save is building or writing its document: the queue stays as it is
    // (imports and drops are refused) and the export buttons are disabled.
    bool saving() const { return saving_; }

    // Stops a running import: the queue, selection, preview and plan stay as
    // they were, and the status reads "Import cancelled".
    void cancelImport();

    // Where the import and save dialogs open next: the folder of the last
    // import, and of the last saved document; empty until then.
    const QString& importFolder() const { return importFolder_; }
    const QString& saveFolder() const { return saveFolder_; }

    QPushButton* importButton() const { return importButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    const QTimer& replayTimer() const { return replayTimer_; }
    JobQueueColumn* queueColumn() const { return queue_; }
    StatusLine* statusLine() const { return statusLine_; }
    PreviewPane* previewPane() const { return preview_; }
    SetupPanel* setupPanel() const { return setup_; }

signals:
    // An import's result has been applied.
    void importFinished();
    // A save's outcome is on the status line.
    void saveFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showState();
    void pressReplay();
    void stepReplay();
    void addShortcuts();
    void showImportProgress();

    DeskState state_;
    Chooser chooser_;
    SaveChooser saveChooser_;
    QStringList sampleFolders_;
    bool launched_ = false;
    QFutureWatcher<ImportResult> import_;
    std::stop_source stopImport_;
    std::shared_ptr<ImportProgress> importProgress_;  // shared with the running import
    QTimer progressTimer_;                            // shows importProgress_ while busy
    bool importCancelled_ = false;                    // the running import's result is dropped
    QFutureWatcher<SaveOutcome> save_;
    bool saving_ = false;  // from the chosen path until the outcome is shown
    QString savingPath_;   // the file the running save writes
    WorkOrderPrinting printing_{this};  // ends before the queue it reads
    QString importFolder_;
    QString saveFolder_;

    QPushButton* importButton_;
    QPushButton* cancelButton_;
    JobQueueColumn* queue_;
    PreviewPane* preview_;
    SetupPanel* setup_;
    StatusLine* statusLine_;
    QTimer replayTimer_;  // one replay step each tick while play is on
    std::optional<DesignId> quotedDesign_;
    RunPlan quotedPlan_;
};

// The default chooser: a file dialog in which several files and folders can be
// selected at once. It opens in `folder` when that exists, else in the home folder.
QStringList chooseFilesAndFolders(QWidget* parent, const QString& folder = {});

// The footer's text while an import runs: "Looking for designs… 2300 files"
// during the folder walk, then "Reading 340 of 1511 files…".
QString importProgressText(std::int64_t found, std::int64_t total, std::int64_t read);

// Where the shipped samples live: beside the program, then in the installed
// data folder.
QStringList defaultSampleFolders();

// The import button's icon: a folder with a plus badge, in `color`. The plus
// is cut out of the badge, so it shows the button's own background under any
// palette.
QIcon folderPlusIcon(const QColor& color);

}  // namespace loomvane
