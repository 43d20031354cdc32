#include "platform/StatementTrace.h"

namespace platform {

namespace {
StatementObserver& Observer()
{
    static StatementObserver observer;
    return observer;
}
}  // namespace

void SetStatementObserver(StatementObserver observer) { Observer() = std::move(observer); }

void NotifyStatement(StatementSide side, const QString& text)
{
    if (const StatementObserver& o = Observer())
        o(side, text);
}

}  // namespace platform
