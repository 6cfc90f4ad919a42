#include "desk/hoopboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QTextEdit>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <memory>

#include "costing/number_text.h"
#include "desk/job_queue.h"
#include "desk/setup_panel.h"
#include "desk/status_line.h"
#include "desk/text_styles.h"
#include "preview/preview_pane.h"
#include "preview/stitch_canvas.h"
#include "preview/replay.h"

#ifndef LOOMVANE_INSTALLED_SAMPLES
#define LOOMVANE_INSTALLED_SAMPLES "../share/loomvane/samples"
#endif

namespace loomvane {
namespace {

// The preview's progress slider as assistive technology sees it: progress in
// per cent, 0 to 100, rather than the slider's own fine positions.
class ProgressSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressSliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    double percent() const {
        const int span = slider()->maximum() - slider()->minimum();
        return span > 0 ? 100.0 * (slider()->value() - slider()->minimum()) / span : 0.0;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return QString::number(std::lround(percent())) + QStringLiteral("%");
        }
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        const double share = std::clamp(value.toDouble(), 0.0, 100.0) / 100.0;
        slider()->setValue(slider()->minimum() +
                           static_cast<int>(std::lround(share * (slider()->maximum() - slider()->minimum()))));
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

QAccessibleInterface* progressSliderAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QSlider") && object && qobject_cast<PreviewPane*>(object->parent())) {
        return new ProgressSliderAccessible(static_cast<QSlider*>(object));
    }
    return nullptr;
}

// "Import designs… (Ctrl+O)"
QString withShortcut(const QString& what, const QKeySequence& keys) {
    return what + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

QPalette quietPalette(const QPalette& base) {
    QPalette quiet = base;
    quiet.setColor(QPalette::WindowText, style::secondaryText(base));
    return quiet;
}

// The dropped files and folders. The path is taken from the URL's encoded
// form: its bytes are the file system's, also where they are not UTF-8.
std::vector<std::filesystem::path> localPaths(const QMimeData* mime) {
    std::vector<std::filesystem::path> paths;
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                paths.emplace_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
            }
        }
    }
    return paths;
}

}  // namespace

Hoopboard::Hoopboard(QWidget* parent)
    : QWidget(parent),
      sampleFolders_(defaultSampleFolders()),
      importButton_(new QPushButton(QStringLiteral("Import designs\u2026"), this)),
      cancelButton_(new QPushButton(QStringLiteral("Cancel"), this)),
      queue_(new JobQueueColumn(state_, this)),
      preview_(new PreviewPane(this)),
      setup_(new SetupPanel(this)),
      statusLine_(new StatusLine(this)) {
    ignoreFileSizeSignal();
    static const bool installed = [] {
        QAccessible::installFactory(progressSliderAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // The pane announced its slider while it was built, before the factory
    // above was in place; the interface made then is dropped, so the next
    // query makes the per-cent one.
    if (auto* slider = preview_->findChild<QSlider*>()) {
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(slider);
            made && !dynamic_cast<ProgressSliderAccessible*>(made)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }
    chooser_ = [this](QWidget* parent) { return chooseFilesAndFolders(parent, importFolder_); };
    saveChooser_ = [this](const QString& proposedName, bool pdf) {
        return runSaveDialog(this, proposedName, pdf, saveFolder_);
    };
    setWindowTitle(QStringLiteral("Loomvane"));
    resize(kDefaultSize);
    setAcceptDrops(true);

    // Header: title block, flexible space, import button.
    auto* title = new QLabel(QStringLiteral("Loomvane"), this);
    title->setFont(style::largeTitle());
    auto* subtitle = new QLabel(QStringLiteral("Production work orders"), this);
    subtitle->setFont(style::body());
    subtitle->setPalette(quietPalette(subtitle->palette()));
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    titleBlock->addWidget(title);
    titleBlock->addWidget(subtitle);

    importButton_->setIcon(folderPlusIcon(palette().color(QPalette::ButtonText)));
    importButton_->setIconSize(QSize(18, 18));
    connect(importButton_, &QPushButton::clicked, this, &Hoopboard::pickDesigns);

    auto* header = new QHBoxLayout;
    header->addLayout(titleBlock);
    header->addStretch(1);
    header->addWidget(importButton_, 0, Qt::AlignVCenter);

    // Main row: the queue, then the preview and the setup column.
    preview_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setup_->setFixedWidth(kSetupWidthPx);
    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(kMainRowSpacingPx);
    mainRow->addWidget(queue_);
    mainRow->addWidget(preview_, 1);
    mainRow->addWidget(setup_);
    mainRow->addStretch(0);

    connect(preview_, &PreviewPane::replayPressed, this, &Hoopboard::pressReplay);
    connect(preview_, &PreviewPane::progressMoved, &state_, &DeskState::setProgress);
    connect(preview_, &PreviewPane::bandChosen, &state_, &DeskState::setBand);
    connect(setup_, &SetupPanel::planEdited, &state_, &DeskState::setPlan);
    connect(setup_, &SetupPanel::exportRequested, this, &Hoopboard::exportDocument);
    replayTimer_.setInterval(kReplayStepMs);
    connect(&replayTimer_, &QTimer::timeout, this, &Hoopboard::stepReplay);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    const QColor text = line.color(QPalette::WindowText);
    const QColor back = line.color(QPalette::Window);
    line.setColor(QPalette::Window, QColor((text.red() + 5 * back.red()) / 6, (text.green() + 5 * back.green()) / 6,
                                           (text.blue() + 5 * back.blue()) / 6));
    divider->setPalette(line);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(statusLine_, 0, Qt::AlignVCenter);
    footer->addWidget(cancelButton_, 0, Qt::AlignVCenter);
    cancelButton_->setToolTip(QStringLiteral("Stop the import"));
    cancelButton_->hide();
    // The footer keeps the button's height while it is hidden, so the main
    // row does not move when an import starts or ends.
    footer->addStrut(cancelButton_->sizeHint().height());
    connect(cancelButton_, &QPushButton::clicked, this, &Hoopboard::cancelImport);
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &Hoopboard::showImportProgress);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    content->setSpacing(kSectionSpacingPx);
    content->addLayout(header);
    content->addLayout(mainRow, 1);
    content->addWidget(divider);
    content->addLayout(footer);
    // Never smaller than 850 × 540, nor than what the columns need to show
    // everything (with large system fonts that can be taller).
    setMinimumSize(kMinimumSize.expandedTo(content->totalMinimumSize()));

    keepDesignMemoryReturnable();
    connect(&import_, &QFutureWatcher<ImportResult>::finished, this, [this] {
        progressTimer_.stop();
        std::vector<Design> replaced;
        if (importCancelled_) {
            // Already reported; what the stopped import read is dropped.
            replaced = std::move(import_.future().takeResult().designs);
        } else {
            replaced = state_.applyImport(import_.future().takeResult());
        }
        if (!replaced.empty()) {
            // Handing back the memory of a large queue takes long enough to
            // stall the window: the designs that left are freed on a worker.
            QThreadPool::globalInstance()->start([old = std::make_shared<std::vector<Design>>(std::move(replaced))] {
                old->clear();
                returnFreedMemory();
            });
        }
        emit importFinished();
    });
    connect(&save_, &QFutureWatcher<SaveOutcome>::finished, this, [this] {
        const SaveOutcome outcome = save_.result();
        saving_ = false;
        if (outcome.saved) {
            saveFolder_ = QFileInfo(savingPath_).absolutePath();
        }
        state_.setStatus(outcome.status);
        emit saveFinished();
    });
    // The picture in progress lets go of the designs before they move or leave.
    connect(&state_, &DeskState::queueAboutToChange, preview_->canvas(), &StitchCanvas::forgetDesign);
    connect(&state_, &DeskState::changed, this, &Hoopboard::showState);
    addShortcuts();
    showState();
}

void Hoopboard::addShortcuts() {
    const auto add = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
        return shortcut;
    };
    const QKeySequence open(QKeySequence::Open);
    const QKeySequence print(QKeySequence::Print);
    const QKeySequence pdf(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    const QKeySequence csv(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    const QKeySequence play(Qt::Key_Space);
    add(open, &Hoopboard::pickDesigns);
    // Quit has no standard keys on some platforms; the desk's is Ctrl+Q everywhere.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    add(quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.constFirst(), [this] { window()->close(); });
    // The exports and the replay act on the queue shown: only while there is a current design.
    add(pdf, [this] {
        if (state_.current()) {
            exportDocument(true);
        }
    });
    auto* printCommand = new QAction(QStringLiteral("Print work orders\u2026"), this);
    printCommand->setShortcut(print);
    printCommand->setToolTip(withShortcut(QStringLiteral("Print the work orders"), print));
    connect(printCommand, &QAction::triggered, this, &Hoopboard::printWorkOrders);
    addAction(printCommand);
    connect(&printing_, &WorkOrderPrinting::finished, this, [this](const QString& status) {
        saving_ = false;
        state_.setStatus(status);
        emit saveFinished();
    });
    add(csv, [this] {
        if (state_.current()) {
            exportDocument(false);
        }
    });
    // Space in a text field types a space (the field takes the key before
    // any shortcut); elsewhere it plays or pauses the replay.
    add(play, [this] {
        if (state_.current() && !isTextField(QApplication::focusWidget())) {
            pressReplay();
        }
    });

    importButton_->setToolTip(withShortcut(QStringLiteral("Import designs"), open));
    setup_->pdfButton()->setToolTip(withShortcut(QStringLiteral("Save the work-order PDF"), pdf));
    setup_->csvButton()->setToolTip(withShortcut(QStringLiteral("Save the schedule CSV"), csv));
    if (auto* replay = preview_->findChild<QPushButton*>()) {
        replay->setToolTip(withShortcut(QStringLiteral("Replay or pause"), play));
    }
}

void Hoopboard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        importButton_->setIcon(folderPlusIcon(palette().color(QPalette::ButtonText)));
    }
}

Hoopboard::~Hoopboard() {
    // The reading step shares nothing with the board; asking it to stop only
    // spares the work. Its result, if any, is dropped.
    stopImport_.request_stop();
    import_.disconnect(this);
    // A save reads the queue and is writing a file: it ends before either goes,
    // so the file is whole.
    save_.disconnect(this);
    save_.waitForFinished();
    // The designs go before the child widgets: the picture lets go of them first.
    preview_->canvas()->forgetDesign();
}

void Hoopboard::pickDesigns() {
    if (state_.busy() || saving_ || !chooser_) {
        return;
    }
    const QStringList paths = chooser_(this);
    if (!paths.isEmpty()) {
        importPaths(paths);
    }
}

QString importProgressText(std::int64_t found, std::int64_t total, std::int64_t read) {
    if (total < 0) {
        return QStringLiteral("Looking for designs\u2026 ") + QString::fromStdString(text::integer(found)) +
               QStringLiteral(" files");
    }
    return QStringLiteral("Reading ") + QString::fromStdString(text::integer(read)) + QStringLiteral(" of ") +
           QString::fromStdString(text::integer(total)) + QStringLiteral(" files\u2026");
}

void Hoopboard::showImportProgress() {
    if (!state_.busy() || importCancelled_ || !importProgress_) {
        return;
    }
    const QString text = importProgressText(importProgress_->found.load(std::memory_order_relaxed),
                                            importProgress_->total.load(std::memory_order_relaxed),
                                            importProgress_->read.load(std::memory_order_relaxed));
    if (text != state_.status()) {
        state_.setStatus(text);
    }
}

void Hoopboard::cancelImport() {
    if (!state_.busy() || importCancelled_) {
        return;
    }
    // The reader stops at its next file or folder entry; the window does not
    // wait for it. Its result is dropped when it arrives.
    importCancelled_ = true;
    stopImport_.request_stop();
    progressTimer_.stop();
    state_.cancelImport();
}

bool Hoopboard::importPaths(const QStringList& paths) {
    std::vector<std::filesystem::path> items;
    for (const QString& path : paths) {
        items.push_back(localPath(path));
    }
    return importItems(std::move(items));
}

bool Hoopboard::importItems(std::vector<std::filesystem::path> paths) {
    // A running save reads the queue an import would replace.
    if (state_.busy() || saving_) {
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
    state_.beginImport();
    stopImport_ = std::stop_source();
    importCancelled_ = false;
    importProgress_ = std::make_shared<ImportProgress>();
    import_.setFuture(QtConcurrent::run(
        [paths = std::move(paths), stop = stopImport_.get_token(), progress = importProgress_] {
            return readDesigns(paths, stop, progress.get());
        }));
    showImportProgress();
    progressTimer_.start();
    return true;
}

void Hoopboard::loadSamples() {
    if (state_.designs().empty()) {
        state_.appendSamples(readSamples(sampleFolders_));
    }
}

void Hoopboard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!launched_ && !event->spontaneous()) {
        launched_ = true;
        loadSamples();
    }
}

void Hoopboard::dragEnterEvent(QDragEnterEvent* event) {
    // The window keeps its look while a drag hovers; only whether a drop
    // would be taken is decided here.
    if (!localPaths(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void Hoopboard::dragMoveEvent(QDragMoveEvent* event) {
    if (state_.busy() || saving_) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void Hoopboard::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths = localPaths(event->mimeData());
    if (!paths.empty() && importItems(std::move(paths))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Hoopboard::exportDocument(bool pdf) {
    // An import would replace the queue the save reads; one save at a time.
    if (state_.busy() || saving_ || !saveChooser_) {
        return;
    }
    const QString chosen = saveChooser_(proposedFileName(pdf), pdf);
    // The dialog ran its own event loop: look again before the queue is read.
    if (chosen.isEmpty() || state_.busy() || saving_) {
        return;
    }
    savingPath_ = withExtension(chosen, pdf);
    saving_ = true;
    // The worker reads the queue in place (nothing changes it while saving_
    // holds) and its own copy of the plan.
    save_.setFuture(QtConcurrent::run(
        [designs = std::span<const Design>(state_.designs()), plan = state_.plan(), pdf, path = savingPath_] {
            return saveJob(designs, plan, pdf, path);
        }));
    state_.setStatus(QStringLiteral("Saving ") + QFileInfo(savingPath_).fileName() + QStringLiteral("\u2026"));
}

void Hoopboard::printWorkOrders() {
    if (state_.busy() || saving_ || !state_.current()) {
        return;
    }
    const auto current = static_cast<std::size_t>(state_.current() - state_.designs().data());
    if (const std::optional<QString> status = printing_.start(state_.designs(), state_.plan(), current)) {
        saving_ = printing_.running();
        state_.setStatus(*status);
    }
}

void Hoopboard::closeEvent(QCloseEvent* event) {
    // The window goes only once a running save has written its file.
    if (saving_) {
        save_.waitForFinished();
    }
    QWidget::closeEvent(event);
}

void Hoopboard::pressReplay() {
    const ReplayState next = loomvane::pressReplay({state_.progress(), state_.play()});
    // A change of play ends the running replay; a new one starts from here.
    replayTimer_.stop();
    if (next.play) {
        replayTimer_.start();
    }
    state_.setReplay(next.progress, next.play);
}

void Hoopboard::stepReplay() {
    const ReplayState next = replayTick({state_.progress(), state_.play()});
    if (!next.play) {
        replayTimer_.stop();
    }
    state_.setReplay(next.progress, next.play);
}

void Hoopboard::showState() {
    importButton_->setEnabled(!state_.busy() && !saving_);
    setup_->pdfButton()->setEnabled(!state_.busy() && !saving_);
    setup_->csvButton()->setEnabled(!state_.busy() && !saving_);
    cancelButton_->setVisible(state_.busy());
    statusLine_->setText(state_.status());
    const Design* current = state_.current();
    preview_->setVisible(current != nullptr);
    setup_->setVisible(current != nullptr);
    if (!current) {
        quotedDesign_.reset();
        return;
    }
    // The size line, the counts and the quote come from the figures gathered
    // at import: nothing here walks the design.
    const DesignFigures* figures = state_.currentFigures();
    preview_->showDesign(current, state_.band(), state_.progress(), state_.play(), figures);
    // A replay step changes nothing the quote depends on.
    if (quotedDesign_ != current->id() || quotedPlan_ != state_.plan()) {
        setup_->showQuote(*figures, state_.plan());
        quotedDesign_ = current->id();
        quotedPlan_ = state_.plan();
    }
}

// ---- the chooser

QStringList chooseFilesAndFolders(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Import designs"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Always set, so the folder Qt's dialog remembers between launches plays no part.
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    dialog.setNameFilters({QStringLiteral("Designs and folders (*.dst *.DST *.pes *.PES)"), QStringLiteral("All files (*)")});

    // The dialog's own Open would step into a selected folder; here a folder
    // is a valid choice, so Open takes whatever is selected, files and folders.
    QStringList chosen;
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // The detail and list views of the folder's content; not the sidebar of places.
    QList<QAbstractItemView*> views;
    for (const char* name : {"treeView", "listView"}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(name))) {
            views.append(view);
        }
    }
    for (QAbstractItemView* view : views) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (buttons) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            QStringList selected;
            for (QAbstractItemView* view : views) {
                if (!view->isVisible() || !view->selectionModel()) {
                    continue;
                }
                for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
                    const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                    if (!path.isEmpty() && !selected.contains(path)) {
                        selected.append(path);
                    }
                }
            }
            if (selected.isEmpty()) {
                // Nothing selected in the list: a typed name or path.
                for (const QString& file : dialog.selectedFiles()) {
                    if (QFileInfo::exists(file)) {
                        selected.append(file);
                    }
                }
            }
            if (!selected.isEmpty()) {
                chosen = selected;
                dialog.QDialog::accept();
            }
        });
        // Selecting a folder would otherwise leave the button disabled.
        const auto enableOpen = [buttons] {
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
                open->setEnabled(true);
            }
        };
        for (QAbstractItemView* view : views) {
            if (view->selectionModel()) {
                QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, enableOpen,
                                 Qt::QueuedConnection);
            }
        }
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

QStringList defaultSampleFolders() {
    const QDir program(QApplication::applicationDirPath());
    return {QDir::cleanPath(program.filePath(QStringLiteral("samples"))),
            QDir::cleanPath(program.filePath(QStringLiteral(LOOMVANE_INSTALLED_SAMPLES)))};
}

// ---- the icon

QIcon folderPlusIcon(const QColor& color) {
    QIcon icon;
    for (const int size : {16, 18, 24, 32, 36, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 24.0;  // drawn on a 24-unit grid
        QPen pen(color, 1.7 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

        // Folder: a body with a tab at the top left.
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
        painter.setPen(pen);
        painter.drawPath(folder);

        // Badge: a plus in a cleared circle at the bottom right.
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

}  // namespace loomvane
