#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <thread>

#include "desk/hoopboard.h"
#include "desk/job_export.h"
#include "desk/setup_panel.h"
#include "desk/status_line.h"
#include "documents/job_exports.h"

namespace loomvane {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class JobExport : public ::testing::Test {
protected:
    SaveChooser choose(const QString& path) {
        return [this, path](const QString& proposed, bool pdf) {
            proposals.append(proposed);
            types.push_back(pdf);
            return path;
        };
    }

    QTemporaryDir folder;
    std::vector<Design> designs{Design("one.dst"), Design("two.pes")};
    QStringList proposals;
    std::vector<bool> types;
};

TEST_F(JobExport, CancelWritesNothingAndKeepsTheStatus) {
    EXPECT_FALSE(exportJob(designs, RunPlan{}, false, choose(QString())).has_value());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(JobExport, SavesTheWholeQueueAndNamesTheFile) {
    const QString path = folder.filePath(QStringLiteral("March run.csv"));
    RunPlan plan;
    plan.pieces = 120;
    EXPECT_EQ(exportJob(designs, plan, false, choose(path)), QStringLiteral("Saved March run.csv"));
    EXPECT_EQ(contents(path), JobExports::make(designs, plan, false));
    EXPECT_EQ(proposals, QStringList{QStringLiteral("Production schedule.csv")});

    const QString pdfPath = folder.filePath(QStringLiteral("Work orders.pdf"));
    EXPECT_EQ(exportJob(designs, plan, true, choose(pdfPath)), QStringLiteral("Saved Work orders.pdf"));
    EXPECT_EQ(proposals.last(), QStringLiteral("Work orders.pdf"));
    EXPECT_EQ(types, (std::vector<bool>{false, true}));
    EXPECT_TRUE(contents(pdfPath).startsWith("%PDF"));
}

TEST_F(JobExport, ASecondExportReplacesTheFile) {
    const QString path = folder.filePath(QStringLiteral("Production schedule.csv"));
    ASSERT_TRUE(exportJob(designs, RunPlan{}, false, choose(path)).has_value());
    const std::vector<Design> fewer{Design("three.dst")};
    EXPECT_EQ(exportJob(fewer, RunPlan{}, false, choose(path)), QStringLiteral("Saved Production schedule.csv"));
    EXPECT_EQ(contents(path), JobExports::make(fewer, RunPlan{}, false));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Production schedule.csv"});
}

TEST_F(JobExport, AFailedWriteReportsTheErrorAndLeavesNoTrace) {
    // The target is an existing folder.
    const QString taken = folder.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkdir(taken));
    const auto intoFolder = exportJob(designs, RunPlan{}, false, choose(taken));
    ASSERT_TRUE(intoFolder.has_value());
    EXPECT_FALSE(intoFolder->isEmpty());
    EXPECT_FALSE(intoFolder->startsWith(QStringLiteral("Saved")));

    // The target's folder does not exist.
    const auto nowhere = exportJob(designs, RunPlan{}, false, choose(folder.filePath("missing/x.csv")));
    ASSERT_TRUE(nowhere.has_value());
    EXPECT_FALSE(nowhere->startsWith(QStringLiteral("Saved")));

    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"taken.csv"});
}

TEST_F(JobExport, AWriteThatFailsHalfwayLeavesTheExistingFileUntouched) {
    const QString path = folder.filePath(QStringLiteral("Production schedule.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier schedule\r\n");
    }
    // The window, as the program builds it, saves past a file-size limit. The
    // test leaves SIGXFSZ as it finds it: were the program not ignoring it,
    // the signal would end this test's process.
    Hoopboard board;
    board.setSampleFolders({});
    board.state().applyImport(ImportResult{std::move(designs), 0});
    board.setSaveChooser(choose(path));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    board.exportDocument(false);
    // The limit holds until the worker has written, or failed to.
    const bool ended = QTest::qWaitFor([&] { return !board.saving(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(ended);

    const QString status = board.state().status();
    EXPECT_FALSE(status.isEmpty());
    EXPECT_FALSE(status.startsWith(QStringLiteral("Saved"))) << status.toStdString();
    EXPECT_EQ(board.statusLine()->text(), status);
    EXPECT_EQ(board.state().designs().size(), 2u) << "the queue is kept";
    EXPECT_EQ(contents(path), QByteArray("earlier schedule\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Production schedule.csv"});
}

struct Naming {
    const char* chosen;
    bool pdf;
    const char* written;
};

TEST_F(JobExport, TheChosenNameAlwaysEndsInTheDocumentsExtension) {
    const Naming namings[] = {
        {"march.csv", true, "march.csv.pdf"},  // a PDF never replaces a CSV
        {"march.pdf", false, "march.pdf.csv"},  // nor a CSV a PDF
        {"march", true, "march.pdf"},
        {"march", false, "march.csv"},
        {"march.PDF", true, "march.PDF"},
        {"March run.csv", false, "March run.csv"},
        {"run.2026", false, "run.2026.csv"},
    };
    for (const Naming& n : namings) {
        SCOPED_TRACE(n.chosen);
        const QTemporaryDir into;
        const QString other = into.filePath(QString::fromLatin1(n.chosen));
        {
            QFile existing(other);
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write("kept");
        }
        const auto status = exportJob(designs, RunPlan{}, n.pdf, choose(other));
        EXPECT_EQ(status, QStringLiteral("Saved ") + QString::fromLatin1(n.written));
        EXPECT_EQ(withExtension(other, n.pdf), into.filePath(QString::fromLatin1(n.written)));
        const QByteArray written = contents(into.filePath(QString::fromLatin1(n.written)));
        EXPECT_EQ(written.startsWith("%PDF"), n.pdf);
        if (QString::fromLatin1(n.chosen) != QString::fromLatin1(n.written)) {
            EXPECT_EQ(contents(other), QByteArray("kept"));
        }
    }
}


// A design of `passes` thread colours, each `stitches` long: enough that
// building its page takes the worker a moment.
Design designOf(const char* name, int passes, int stitches) {
    Design design(name);
    for (int pass = 0; pass < passes; ++pass) {
        if (pass > 0) {
            ++design.colors;
        }
        for (int i = 0; i < stitches; ++i) {
            design.add(i % 7 - 3, i % 2 == 0 ? 20 : -20, false);
        }
    }
    return design;
}

std::vector<Design> queueOf(int count) {
    std::vector<Design> queue;
    for (int i = 0; i < count; ++i) {
        queue.push_back(designOf(i % 2 == 0 ? "even.dst" : "odd.pes", 4, 500));
    }
    return queue;
}

// A PDF as Qt's writer ends it, with nothing cut off.
bool wholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF"); }

TEST_F(JobExport, TheWindowSavesOnAWorkerAndKeepsItsQueueUntilTheStatusArrives) {
    const QString path = folder.filePath(QStringLiteral("Work orders.pdf"));
    Hoopboard board;
    board.setSampleFolders({});
    board.state().applyImport(ImportResult{queueOf(40), 0});
    int importDialogs = 0;
    board.setChooser([&](QWidget*) {
        ++importDialogs;
        return QStringList();
    });
    board.setSaveChooser(choose(path));
    board.show();
    const Design* const first = board.state().designs().data();

    board.setupPanel()->pdfButton()->click();
    ASSERT_TRUE(board.saving());
    EXPECT_EQ(board.state().status(), QStringLiteral("Saving Work orders.pdf\u2026"));
    EXPECT_EQ(board.statusLine()->text(), board.state().status());
    EXPECT_FALSE(board.setupPanel()->pdfButton()->isEnabled());
    EXPECT_FALSE(board.setupPanel()->csvButton()->isEnabled());
    EXPECT_FALSE(board.importButton()->isEnabled());
    EXPECT_FALSE(board.cancelButton()->isVisible()) << "Cancel stops imports only";

    // Refused while the worker reads the queue: a second save, the import
    // dialog, an import, a drop.
    board.exportDocument(false);
    EXPECT_EQ(types, std::vector<bool>{true}) << "no second save dialog";
    board.pickDesigns();
    EXPECT_EQ(importDialogs, 0);
    EXPECT_FALSE(board.importPaths({folder.path()}));
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(folder.path())});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(board.state().busy());
    EXPECT_EQ(board.state().designs().data(), first) << "the queue stays where the worker reads it";
    EXPECT_EQ(board.state().designs().size(), 40u);

    // The file appears while this thread handles no event at all: a worker writes it.
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path) && clock.elapsed() < 20'000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(board.saving()) << "the outcome is applied by the GUI thread";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !board.saving(); }, 20'000));
    EXPECT_EQ(board.state().status(), QStringLiteral("Saved Work orders.pdf"));
    EXPECT_EQ(board.statusLine()->text(), board.state().status());
    EXPECT_TRUE(board.setupPanel()->pdfButton()->isEnabled());
    EXPECT_TRUE(board.setupPanel()->csvButton()->isEnabled());
    EXPECT_TRUE(board.importButton()->isEnabled());
    EXPECT_EQ(board.saveFolder(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(wholePdf(contents(path)));

    // Afterwards the window takes saves and imports again.
    board.exportDocument(false);
    EXPECT_EQ(types, (std::vector<bool>{true, false}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board.saving(); }, 20'000));
    EXPECT_EQ(board.state().status(), QStringLiteral("Saved Work orders.pdf.csv"));
    board.pickDesigns();
    EXPECT_EQ(importDialogs, 1);
}

TEST_F(JobExport, AWindowClosedOrGoneDuringASaveLeavesTheWholeFile) {
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed" : "destroyed");
        const QTemporaryDir into;
        const QString path = into.filePath(QStringLiteral("Work orders.pdf"));
        auto board = std::make_unique<Hoopboard>();
        board->setSampleFolders({});
        board->state().applyImport(ImportResult{queueOf(120), 0});
        board->setSaveChooser(choose(path));
        board->show();
        board->exportDocument(true);
        ASSERT_TRUE(board->saving());
        if (closeFirst) {
            board->close();
            EXPECT_TRUE(wholePdf(contents(path)));
        }
        board.reset();
        EXPECT_TRUE(wholePdf(contents(path)));
        EXPECT_EQ(QDir(into.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Work orders.pdf"});
    }
}

TEST_F(JobExport, AnImportRunningRefusesTheSave) {
    Hoopboard board;
    board.setSampleFolders({});
    board.setSaveChooser(choose(folder.filePath(QStringLiteral("x.csv"))));
    board.state().applyImport(ImportResult{queueOf(2), 0});
    board.state().beginImport();
    board.exportDocument(false);
    EXPECT_TRUE(types.empty()) << "the import would replace the queue the save reads";
    EXPECT_FALSE(board.saving());
    EXPECT_FALSE(board.setupPanel()->pdfButton()->isEnabled());
    EXPECT_FALSE(board.setupPanel()->csvButton()->isEnabled());
}

}  // namespace
}  // namespace loomvane
