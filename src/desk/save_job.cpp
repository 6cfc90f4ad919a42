#include "desk/save_job.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <csignal>
#include <exception>

#include "documents/job_exports.h"

namespace loomvane {

QString proposedFileName(DocumentKind kind) {
    return kind == DocumentKind::WorkOrder ? QStringLiteral("Work orders.pdf") : QStringLiteral("Production schedule.csv");
}

namespace {

// A save dialog that puts the document's extension on the typed name before
// it accepts, so that the question about replacing a file asks about the
// file that will really be written.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& caption, DocumentKind kind) : QFileDialog(parent, caption), kind_(kind) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
            const QString fixed = withExtension(files.constFirst(), kind_);
            if (fixed != files.constFirst()) {
                selectFile(fixed);  // the whole path: a typed path may lead elsewhere than the dialog's folder
            }
        }
        QFileDialog::accept();
    }

private:
    DocumentKind kind_;
};

}  // namespace

QString withExtension(const QString& path, DocumentKind kind) {
    const QString extension = kind == DocumentKind::WorkOrder ? QStringLiteral(".pdf") : QStringLiteral(".csv");
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

QString runSaveDialog(QWidget* parent, const QString& proposedName, DocumentKind kind, const QString& folder) {
    const bool pdf = kind == DocumentKind::WorkOrder;
    SaveDialog dialog(parent, pdf ? QObject::tr("Save work orders") : QObject::tr("Save production schedule"), kind);
    // Qt's own dialog, so the name is fixed up before the file is replaced.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(pdf ? QObject::tr("PDF documents (*.pdf)") : QObject::tr("CSV files (*.csv)"));
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    QString start = folder;
    if (start.isEmpty() || !QDir(start).exists()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (start.isEmpty() || !QDir(start).exists()) {
        start = QDir::homePath();
    }
    dialog.setDirectory(start);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return withExtension(dialog.selectedFiles().constFirst(), kind);
}

QString writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so a short write (volume full, file-size limit) shows here:
    // a buffered QSaveFile can drop the tail of its buffer and still commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        written += chunk;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

SaveOutcome saveJob(std::span<const Job> jobs, const RunPlan& plan, DocumentKind kind,
                    const QString& path) {
    QByteArray bytes;
    try {
        bytes = JobExports::make(jobs, plan, kind == DocumentKind::WorkOrder);
    } catch (const std::exception& error) {
        return {QString::fromUtf8(error.what()), false};
    }
    if (QString error = writeAtomically(path, bytes); !error.isEmpty()) {
        return {error, false};
    }
    return {QObject::tr("Saved ") + QFileInfo(path).fileName(), true};
}

}  // namespace loomvane
