#include "documents/document_files.h"

#include <QFileInfo>
#include <QSaveFile>
#include <csignal>
#include <exception>

#include "documents/approval_proof.h"
#include "documents/job_exports.h"

namespace loomvane {

QString proposedFileName(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Schedule:
        return QStringLiteral("Production schedule.csv");
    case DocumentKind::WorkOrder:
        return QStringLiteral("Work orders.pdf");
    case DocumentKind::Proof:
        return QStringLiteral("Approval proof.pdf");
    }
    return {};
}

QString withExtension(const QString& path, DocumentKind kind) {
    const QString extension = kind == DocumentKind::Schedule ? QStringLiteral(".csv") : QStringLiteral(".pdf");
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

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

SaveOutcome saveDocument(std::span<const Job> jobs, const RunPlan& plan, DocumentKind kind, const QString& path,
                         CalendarDate today) {
    QByteArray bytes;
    try {
        if (kind == DocumentKind::Proof) {
            if (jobs.empty()) {
                throw DocumentError();
            }
            bytes = JobExports::approvalProof(jobs.front(), plan, today);
        } else {
            bytes = JobExports::make(jobs, plan, kind == DocumentKind::WorkOrder);
        }
    } catch (const std::exception& error) {
        return {QString::fromUtf8(error.what()), false};
    }
    if (QString error = writeAtomically(path, bytes); !error.isEmpty()) {
        return {error, false};
    }
    return {QObject::tr("Saved ") + QFileInfo(path).fileName(), true};
}

}  // namespace loomvane
