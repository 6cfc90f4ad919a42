#include "desk/desk_controller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <set>

#include "costing/number_text.h"
#include "import/design_memory.h"
#include "preview/replay.h"

namespace loomvane {
namespace {

// "Import designs (Ctrl+O)"
QString withShortcut(const QString& what, const QKeySequence& keys) {
    return what + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

// Quit has no standard keys on some platforms; the desk's is Ctrl+Q everywhere.
QKeySequence quitKeys() {
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    return quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.constFirst();
}

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

}  // namespace

DeskController::DeskController(QObject* parent)
    : QObject(parent),
      import_(command(QStringLiteral("Import designs\u2026"), QStringLiteral("Import designs"),
                      QKeySequence(QKeySequence::Open))),
      cancel_(command(QStringLiteral("Cancel"), QStringLiteral("Stop the import"), {})),
      workOrder_(command(QStringLiteral("Work order PDF\u2026"), QStringLiteral("Save the work-order PDF"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P))),
      print_(command(QStringLiteral("Print work orders\u2026"), QStringLiteral("Print the work orders"),
                     QKeySequence(QKeySequence::Print))),
      schedule_(command(QStringLiteral("Schedule CSV\u2026"), QStringLiteral("Save the schedule CSV"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E))),
      replay_(command(QStringLiteral("Replay"), QStringLiteral("Replay or pause"), QKeySequence(Qt::Key_Space))),
      quit_(command(QStringLiteral("Quit"), QStringLiteral("Quit"), quitKeys())),
      add_(command(QStringLiteral("Add designs\u2026"), QStringLiteral("Add designs to the queue"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O))),
      remove_(command(QStringLiteral("Remove from queue"), QStringLiteral("Remove the design from the queue"),
                      QKeySequence(Qt::Key_Delete))),
      moveUp_(command(QStringLiteral("Move up"), QStringLiteral("Move the design up"),
                      QKeySequence(Qt::ALT | Qt::Key_Up))),
      moveDown_(command(QStringLiteral("Move down"), QStringLiteral("Move the design down"),
                        QKeySequence(Qt::ALT | Qt::Key_Down))),
      undo_(command(QStringLiteral("Undo"), QStringLiteral("Undo the last queue edit"),
                    QKeySequence(Qt::CTRL | Qt::Key_Z))),
      redo_(command(QStringLiteral("Redo"), QStringLiteral("Redo the queue edit"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))) {
    ignoreFileSizeSignal();
    connect(import_, &QAction::triggered, this, &DeskController::pickDesigns);
    connect(cancel_, &QAction::triggered, this, &DeskController::cancelImport);
    connect(workOrder_, &QAction::triggered, this, [this] { exportDocument(DocumentKind::WorkOrder); });
    connect(schedule_, &QAction::triggered, this, [this] { exportDocument(DocumentKind::Schedule); });
    connect(print_, &QAction::triggered, this, &DeskController::printWorkOrders);
    // Space in a text field types a space (the field takes the key before
    // any shortcut); elsewhere it plays or pauses the replay.
    connect(replay_, &QAction::triggered, this, [this] {
        if (!isTextField(QApplication::focusWidget())) {
            pressReplay();
        }
    });
    connect(quit_, &QAction::triggered, this, &DeskController::closeRequested);

    connect(&importWatcher_, &QFutureWatcherBase::progressValueChanged, this, &DeskController::showImportProgress);
    connect(&importWatcher_, &QFutureWatcherBase::progressRangeChanged, this, &DeskController::showImportProgress);
    connect(&importWatcher_, &QFutureWatcherBase::finished, this, &DeskController::importDone);
    connect(&saveWatcher_, &QFutureWatcherBase::finished, this, &DeskController::saveDone);
    connect(&printWatcher_, &QFutureWatcherBase::finished, this, &DeskController::printDone);
    replayTimer_.setInterval(kReplayStepMs);
    connect(&replayTimer_, &QTimer::timeout, this, &DeskController::stepReplay);
    connect(&state_, &DeskState::changed, this, &DeskController::enableCommands);

    // ---- the queue's edits
    remove_->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    history_.setUndoLimit(kUndoSteps);
    connect(add_, &QAction::triggered, this, &DeskController::pickMoreDesigns);
    // Delete and Backspace in a text field edit the text.
    connect(remove_, &QAction::triggered, this, [this] {
        if (!isTextField(QApplication::focusWidget())) {
            removeCurrent();
        }
    });
    connect(moveUp_, &QAction::triggered, this, [this] { moveCurrent(-1); });
    connect(moveDown_, &QAction::triggered, this, [this] { moveCurrent(1); });
    connect(undo_, &QAction::triggered, &history_, &QUndoStack::undo);
    connect(redo_, &QAction::triggered, &history_, &QUndoStack::redo);
    connect(&history_, &QUndoStack::indexChanged, this, &DeskController::enableCommands);
    // A replaced queue (an import, the samples) has no edits to undo.
    connect(&state_, &DeskState::queueChanged, &history_, &QUndoStack::clear);
    enableCommands();
}

DeskController::~DeskController() {
    // The reading shares nothing with the window; cancelling only spares the
    // work, and what it read is dropped on its own thread.
    importWatcher_.disconnect(this);
    importJob_.cancel();
    saveWatcher_.disconnect(this);
    saveJob_.waitForFinished();
    // Pages on their way to the printer are sent whole.
    printWatcher_.disconnect(this);
    printJob_.waitForFinished();
}

QAction* DeskController::command(const QString& text, const QString& tip, const QKeySequence& keys) {
    auto* action = new QAction(text, this);
    action->setShortcut(keys);
    action->setToolTip(keys.isEmpty() ? tip : withShortcut(tip, keys));
    return action;
}

QList<QAction*> DeskController::actions() const {
    return QList<QAction*>{import_, cancel_, workOrder_, print_, schedule_, replay_, quit_} + queueActions();
}

QList<QAction*> DeskController::queueActions() const { return {add_, remove_, moveUp_, moveDown_, undo_, redo_}; }

void DeskController::enableCommands() {
    const bool idle = !state_.busy() && !closing_;
    const bool shown = state_.current() != nullptr;
    import_->setEnabled(idle);
    cancel_->setEnabled(state_.busy() && !importCancelled_);
    // The exports and the replay act on the queue shown: only while there is a current design.
    workOrder_->setEnabled(idle && !saving() && shown);
    schedule_->setEnabled(idle && !saving() && shown);
    print_->setEnabled(idle && !printing() && shown);
    replay_->setEnabled(shown);

    const int row = state_.currentRow();
    const int rows = static_cast<int>(state_.designs().size());
    add_->setEnabled(idle);
    remove_->setEnabled(shown && !closing_);
    moveUp_->setEnabled(row > 0 && !closing_);
    moveDown_->setEnabled(row >= 0 && row + 1 < rows && !closing_);
    undo_->setEnabled(history_.canUndo() && !closing_);
    redo_->setEnabled(history_.canRedo() && !closing_);
}

// ---- import

QString importProgressText(std::int64_t found, std::int64_t total, std::int64_t read) {
    if (total < 0) {
        return QStringLiteral("Looking for designs\u2026 ") + QString::fromStdString(text::integer(found)) +
               QStringLiteral(" files");
    }
    return QStringLiteral("Reading ") + QString::fromStdString(text::integer(read)) + QStringLiteral(" of ") +
           QString::fromStdString(text::integer(total)) + QStringLiteral(" files\u2026");
}

std::vector<std::filesystem::path> DeskController::chooseItems(bool adding) const {
    std::vector<std::filesystem::path> items;
    if (chooser_) {
        for (const QString& path : chooser_(adding)) {
            items.push_back(localPath(path));
        }
    }
    return items;
}

void DeskController::pickDesigns() {
    if (!import_->isEnabled()) {
        return;
    }
    if (std::vector<std::filesystem::path> items = chooseItems(false); !items.empty()) {
        importItems(std::move(items));
    }
}

bool DeskController::importItems(std::vector<std::filesystem::path> paths) {
    return startReading(std::move(paths), false);
}

bool DeskController::startReading(std::vector<std::filesystem::path> paths, bool adding) {
    if (state_.busy() || closing_) {
        return false;
    }
    if (!paths.empty()) {
        // The folder the items were chosen in: the import dialog opens there next.
        std::error_code error;
        const std::filesystem::path first = std::filesystem::absolute(paths.front(), error);
        if (!error) {
            importFolder_ = QFile::decodeName(QByteArray::fromStdString(first.parent_path().native()));
        }
    }
    importCancelled_ = false;
    adding_ = adding;
    state_.beginImport();
    importJob_ = QtConcurrent::run([paths = std::move(paths)](QPromise<ImportResult>& promise) {
        promise.addResult(readDesigns(paths, promise));
    });
    importWatcher_.setFuture(importJob_);
    showImportProgress();
    return true;
}

void DeskController::showImportProgress() {
    if (!state_.busy() || importCancelled_) {
        return;
    }
    // No range while the folders are walked: the value counts the files met.
    const int total = importWatcher_.progressMaximum();
    const int value = importWatcher_.progressValue();
    const QString text = total > 0 ? importProgressText(0, total, value) : importProgressText(value, -1, 0);
    if (text != state_.status()) {
        state_.setStatus(text);
    }
}

void DeskController::cancelImport() {
    if (!state_.busy() || importCancelled_) {
        return;
    }
    // The reader stops at its next file or folder entry; the window does not
    // wait for it. Whatever it read is dropped.
    importCancelled_ = true;
    importJob_.cancel();
    state_.cancelImport();
}

void DeskController::importDone() {
    // A cancel that came after the reading ended still finds the result here.
    ImportResult result;
    if (importJob_.resultCount() > 0) {
        result = importJob_.takeResult();
    }
    if (importCancelled_) {
        release(std::move(result.designs));
    } else if (adding_) {
        applyAdd(std::move(result));
    } else {
        release(state_.applyImport(std::move(result)));
    }
    importJob_ = {};
    emit importFinished();
}

// ---- the queue's edits

void DeskController::pickMoreDesigns() {
    if (!add_->isEnabled()) {
        return;
    }
    if (std::vector<std::filesystem::path> items = chooseItems(true); !items.empty()) {
        addItems(std::move(items));
    }
}

bool DeskController::addItems(std::vector<std::filesystem::path> paths) { return startReading(std::move(paths), true); }

void DeskController::applyAdd(ImportResult result) {
    const auto read = static_cast<std::int64_t>(result.designs.size());
    if (state_.sample()) {
        // The samples are not jobs: what was read takes their place.
        const QString status = addStatus(read, 0, result.failed);
        release(state_.applyImport(std::move(result), status));
        return;
    }
    // The same file by what the file system says, whatever path reached it.
    std::set<FileIdentity> queued;
    for (const SharedDesign& entry : state_.designs()) {
        if (entry->file.known()) {
            queued.insert(entry->file);
        }
    }
    std::vector<SharedDesign> added;
    std::vector<SharedDesign> already;
    for (SharedDesign& entry : result.designs) {
        (entry->file.known() && queued.contains(entry->file) ? already : added).push_back(std::move(entry));
    }
    const QString status = addStatus(static_cast<std::int64_t>(added.size()),
                                     static_cast<std::int64_t>(already.size()), result.failed);
    release(std::move(already));
    if (!added.empty()) {
        history_.push(new AddDesigns(state_, std::move(added), status, releaser()));
    }
    state_.endImport(status);
}

void DeskController::removeCurrent() {
    const int row = state_.currentRow();
    if (row < 0 || closing_) {
        return;
    }
    history_.push(new RemoveDesign(state_, row, undo_->shortcut().toString(QKeySequence::NativeText), releaser()));
}

void DeskController::moveCurrent(int rows) {
    const int row = state_.currentRow();
    if (row >= 0) {
        moveDesign(row, row + rows);
    }
}

void DeskController::moveDesign(int from, int to) {
    const int rows = static_cast<int>(state_.designs().size());
    if (from == to || from < 0 || to < 0 || from >= rows || to >= rows || closing_) {
        return;
    }
    history_.push(new MoveDesign(state_, from, to));
}

Release DeskController::releaser() {
    return [this](std::vector<SharedDesign> designs) { release(std::move(designs)); };
}

void DeskController::release(std::vector<SharedDesign> designs) {
    if (designs.empty()) {
        return;
    }
    // Whatever a painting still holds goes when the painting lets go.
    releaseJob_ = QtConcurrent::run([designs = std::move(designs)]() mutable {
        designs.clear();
        returnFreedMemory();
    });
}

// ---- save

QString closingText(const QString& fileName) {
    return QStringLiteral("Saving ") + fileName + QStringLiteral("\u2026 the window closes when it is written");
}

void DeskController::exportDocument(DocumentKind kind) {
    if (state_.busy() || saving() || closing_ || !saveChooser_) {
        return;
    }
    const QString chosen = saveChooser_(proposedFileName(kind), kind);
    // The dialog ran its own event loop: look again before the queue is taken.
    if (chosen.isEmpty() || state_.busy() || saving() || closing_) {
        return;
    }
    savingPath_ = withExtension(chosen, kind);
    // The worker holds the queue as it is now, whatever imports do meanwhile,
    // and its own copy of the plan.
    saveJob_ = QtConcurrent::run([designs = state_.designs(), plan = state_.plan(), kind, path = savingPath_] {
        return saveJob(designs, plan, kind, path);
    });
    saveWatcher_.setFuture(saveJob_);
    state_.beginSave(QFileInfo(savingPath_).fileName());
}

void DeskController::saveDone() {
    const SaveOutcome outcome = saveJob_.result();
    saveJob_ = {};
    if (outcome.saved) {
        saveFolder_ = QFileInfo(savingPath_).absolutePath();
    }
    state_.endSave(outcome.status);
    emit saveFinished();
    closeWhenIdle();
}

// ---- print

QString closingWhilePrintingText(const QString& printingText) {
    return printingText + QStringLiteral(" the window closes when they are sent");
}

void DeskController::printWorkOrders() {
    if (!print_->isEnabled() || !printChooser_) {
        return;
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        state_.setStatus(QStringLiteral("No printer is set up"));
        return;
    }
    const std::vector<SharedDesign>& designs = state_.designs();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Work orders"));
    printer->setFromTo(1, static_cast<int>(designs.size()));
    if (!printChooser_(*printer)) {
        return;  // cancelled: nothing changes
    }
    // The dialog ran its own event loop: look again before the queue is taken.
    if (!print_->isEnabled()) {
        return;
    }
    std::vector<std::size_t> pages =
        chosenPages(*printer, state_.designs().size(), static_cast<std::size_t>(std::max(state_.currentRow(), 0)));
    if (pages.empty()) {
        return;
    }
    printingText_ = printingText(pages.size(), printDestination(*printer));
    // From here on only the worker uses the printer; it holds the queue as it
    // is now, whatever imports do meanwhile.
    printJob_ = QtConcurrent::run([printer, designs = state_.designs(), plan = state_.plan(), pages = std::move(pages)] {
        return printJob(*printer, designs, plan, pages);
    });
    printWatcher_.setFuture(printJob_);
    state_.setStatus(printingText_);
}

void DeskController::printDone() {
    const PrintOutcome outcome = printJob_.result();
    printJob_ = {};
    printingText_.clear();
    state_.setStatus(outcome.status);
    emit printFinished();
    closeWhenIdle();
}

// ---- closing

bool DeskController::mayClose() {
    if (!saving() && !printing()) {
        return true;
    }
    // A file is being written or pages drawn: the window goes once they are
    // done, and says so.
    closing_ = true;
    showClosing();
    return false;
}

void DeskController::showClosing() {
    state_.setStatus(saving() ? closingText(state_.savingFile()) : closingWhilePrintingText(printingText_));
}

void DeskController::closeWhenIdle() {
    if (!closing_) {
        return;
    }
    if (saving() || printing()) {
        showClosing();  // the other job is still running: say what the window waits for now
        return;
    }
    emit readyToClose();
}

// ---- replay

void DeskController::pressReplay() {
    const ReplayState next = loomvane::pressReplay({state_.progress(), state_.play()});
    // A change of play ends the running replay; a new one starts from here.
    replayTimer_.stop();
    if (next.play) {
        replayTimer_.start();
    }
    state_.setReplay(next.progress, next.play);
}

void DeskController::stepReplay() {
    const ReplayState next = replayTick({state_.progress(), state_.play()});
    if (!next.play) {
        replayTimer_.stop();
    }
    state_.setReplay(next.progress, next.play);
}

}  // namespace loomvane
