// Measuring work-order pages: the time a piece of work takes, the content
// stream of a one-page PDF, and how long a viewer (pdftoppm) takes to render it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace loomvane::bench {

// Wall and processor time of one piece of work, in milliseconds. On a shared
// machine the processor time of this thread is the steadier estimate of what
// an idle desk computer takes.
struct Spent {
    double wallMs;
    double cpuMs;
};
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
inline Spent timeOf(const auto& work) {
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            threadCpuMs() - cpuStart};
}

// The content stream of a one-page document, as stored in the file; -1 when not found.
inline std::int64_t contentStreamBytes(const QByteArray& pdf) {
    const qsizetype contents = pdf.indexOf("/Contents ");
    if (contents < 0) {
        return -1;
    }
    const QByteArray object = pdf.mid(contents + 10, 12).split(' ').front();
    const qsizetype found = pdf.indexOf("\n" + object + " 0 obj");
    const qsizetype start = found < 0 ? -1 : pdf.indexOf("stream\n", found);
    const qsizetype end = start < 0 ? -1 : pdf.indexOf("endstream", start);
    return end < 0 ? -1 : end - start - 7;
}

// Seconds pdftoppm takes to render the document's pages at `dpi`, or < 0 when it cannot run.
inline double viewerSeconds(const QByteArray& pdf, int dpi) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.pdf")));
    if (program.isEmpty() || !folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return -1.0;
    }
    file.close();
    const auto start = std::chrono::steady_clock::now();
    QProcess viewer;
    viewer.start(program, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), file.fileName(),
                           folder.filePath(QStringLiteral("page"))});
    if (!viewer.waitForFinished(600'000) || viewer.exitCode() != 0) {
        return -1.0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace loomvane::bench
