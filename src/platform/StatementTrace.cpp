#include "platform/StatementTrace.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {
// Statements are sent from more than one thread (a writer behind runs the
// rows' inserts): the observer hears of one at a time.
std::mutex gMutex;
std::atomic<bool> gObserving{false};

StatementObserver& Observer()
{
    static StatementObserver observer;
    return observer;
}
}  // namespace

void SetStatementObserver(StatementObserver observer)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Observer() = std::move(observer);
    gObserving = static_cast<bool>(Observer());
}

void NotifyStatement(StatementSide side, const QString& text)
{
    if (!gObserving.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (const StatementObserver& o = Observer())
        o(side, text);
}

}  // namespace platform
