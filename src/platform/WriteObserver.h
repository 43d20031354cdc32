#pragma once
// What hears of every statement a query on one database ran with success (an
// INSERT, an UPDATE, ...) while it is set on that database
// (FbDatabase::SetWriteObserver): the check after a run uses it to note what
// the run wrote. One at a time, on the thread that runs the queries. A
// row's statement written behind (see WriteBehind) is heard of when handed
// over: it runs, or the run ends there and is undone.
#include "platform/RowStatement.h"

namespace platform {

class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    // A statement has run: its text and its values.
    virtual void Written(const BoundStatement& statement) = 0;
};

}  // namespace platform
