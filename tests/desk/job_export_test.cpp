#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "desk/job_export.h"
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
    // A file-size limit makes the write fail part way, even for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const auto status = exportJob(designs, RunPlan{}, false, choose(path));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->startsWith(QStringLiteral("Saved"))) << status->toStdString();
    EXPECT_EQ(contents(path), QByteArray("earlier schedule\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Production schedule.csv"});
}

}  // namespace
}  // namespace loomvane
