// Waiting in a Qt test for what the event loop brings about (a worker's
// result, a timer's step).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace loomvane::testing {

// Runs the event loop until `done` holds or `limitMs` have passed; whether it holds.
template <typename Condition>
bool eventually(Condition done, int limitMs = 10'000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

}  // namespace loomvane::testing
