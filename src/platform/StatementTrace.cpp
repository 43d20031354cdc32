/*
 * Passes statement texts to the observer under a lock, skipped while none is set.
 */
#include "platform/StatementTrace.h"

namespace platform {

void StatementTrace::Set(StatementObserver observer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
    observing_ = static_cast<bool>(observer_);
}

void StatementTrace::Notify(StatementSide side, const QString& text)
{
    if (!observing_.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Set may have emptied it since the flag was read.
    if (observer_)
        observer_(side, text);
}

}  // namespace platform
