#pragma once
// Every statement text a database or a source connection sends can be handed
// to one observer as it is sent: what the tests use to check that the list of
// tables and columns a run needs (checked before anything is emptied) names
// everything the run's statements name. Nothing observes in a normal run.
// Each database and each source connection has its own; its observer hears of
// one statement at a time, on the thread sending it.
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

namespace platform {

enum class StatementSide { Source, Target };
using StatementObserver = std::function<void(StatementSide side, const QString& text)>;

class StatementTrace {
public:
    // Replaces the observer (an empty one stops observing).
    void Set(StatementObserver observer);
    void Notify(StatementSide side, const QString& text);

private:
    // Statements are sent from more than one thread (a writer behind runs the
    // rows' inserts): the observer hears of one at a time.
    std::mutex mutex_;
    std::atomic<bool> observing_{false};
    StatementObserver observer_;
};

}  // namespace platform
