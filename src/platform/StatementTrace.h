#pragma once
// Every statement text this process sends to either database can be handed to
// one observer as it is sent: what the tests use to check that the list of
// tables and columns a run needs (checked before anything is emptied) names
// everything the run's statements name. Nothing observes in a normal run.
// The observer hears of one statement at a time, on the thread sending it.
#include <QString>
#include <functional>

namespace platform {

enum class StatementSide { Source, Target };
using StatementObserver = std::function<void(StatementSide side, const QString& text)>;

// Replaces the observer (an empty one stops observing).
void SetStatementObserver(StatementObserver observer);
void NotifyStatement(StatementSide side, const QString& text);

}  // namespace platform
