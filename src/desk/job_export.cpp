#include "desk/job_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <exception>

#include "documents/job_exports.h"

namespace loomvane {

QString proposedFileName(bool pdf) {
    return pdf ? QStringLiteral("Work orders.pdf") : QStringLiteral("Production schedule.csv");
}

SaveChooser saveDialog(QWidget* parent) {
    return [parent](const QString& proposedName, bool pdf) {
        QFileDialog dialog(parent, pdf ? QObject::tr("Save work orders") : QObject::tr("Save production schedule"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(pdf ? QObject::tr("PDF documents (*.pdf)") : QObject::tr("CSV files (*.csv)"));
        dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) {
            folder = QDir::homePath();
        }
        dialog.setDirectory(folder);
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    };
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

std::optional<QString> exportJob(std::span<const Design> designs, const RunPlan& plan, bool pdf,
                                 const SaveChooser& choose) {
    const QString path = choose(proposedFileName(pdf), pdf);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QByteArray bytes;
    try {
        bytes = JobExports::make(designs, plan, pdf);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    if (QString error = writeAtomically(path, bytes); !error.isEmpty()) {
        return error;
    }
    return QObject::tr("Saved ") + QFileInfo(path).fileName();
}

}  // namespace loomvane
