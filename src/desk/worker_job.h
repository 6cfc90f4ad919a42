// The one way the desk runs work on a worker: an import, an add, a save, a
// print. A WorkerJob runs its work on Qt's shared pool with a QPromise for
// progress and cancellation, and hands the result back on the GUI thread.
//
// One job runs at a time. Its hand-back says whether the job was cancelled
// meanwhile, so the caller decides what becomes of what it carries. The
// hand-back comes through the watcher's queued signal on the GUI thread, and
// never once the WorkerJob is gone.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

namespace loomvane {

template <typename Result>
class WorkerJob {
public:
    using Work = std::function<Result(QPromise<Result>& promise)>;
    // The result on the GUI thread, and whether the job it came from was cancelled.
    using Done = std::function<void(Result result, bool cancelled)>;
    // The promise's progress: its value and its maximum (0 while it has no range).
    using Progress = std::function<void(int value, int maximum)>;

    explicit WorkerJob(Done done, Progress progress = {}) : done_(std::move(done)) {
        QObject::connect(&watcher_, &QFutureWatcherBase::finished, &watcher_, [this] { handBack(); });
        if (progress) {
            const auto report = [this, progress] { progress(watcher_.progressValue(), watcher_.progressMaximum()); };
            QObject::connect(&watcher_, &QFutureWatcherBase::progressValueChanged, &watcher_, report);
            QObject::connect(&watcher_, &QFutureWatcherBase::progressRangeChanged, &watcher_, report);
        }
    }
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;
    // A job still running is left to finish on its own; nothing is handed back.
    ~WorkerJob() { watcher_.disconnect(); }

    bool running() const { return running_; }

    void start(Work work) {
        running_ = true;
        cancelled_ = false;
        future_ = QtConcurrent::run([work = std::move(work)](QPromise<Result>& promise) {
            promise.addResult(work(promise));
        });
        watcher_.setFuture(future_);
    }

    // The running job's promise reads as cancelled; its hand-back says so.
    void cancel() {
        if (running_) {
            cancelled_ = true;
            future_.cancel();
        }
    }

    // Blocks until the running job is done; its hand-back still comes queued.
    void waitForFinished() { future_.waitForFinished(); }

private:
    void handBack() {
        if (!running_) {
            return;
        }
        running_ = false;
        // A cancelled QPromise keeps no result: the work's own copy was freed
        // on the worker.
        Result result = future_.resultCount() > 0 ? future_.takeResult() : Result{};
        future_ = {};
        done_(std::move(result), std::exchange(cancelled_, false));
    }

    Done done_;
    QFuture<Result> future_;
    QFutureWatcher<Result> watcher_;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace loomvane
