#pragma once
// What hears of every statement a query ran with success (an INSERT, an
// UPDATE, ...) while it is installed: the check after a run uses it to note
// what the run wrote. One at a time, on the thread that runs the queries.
namespace platform {

class FbQuery;

class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    // The query has just run its statement; its text and values are still set.
    virtual void Written(const FbQuery& query) = 0;
};

void SetWriteObserver(WriteObserver* observer);
WriteObserver* CurrentWriteObserver();

}  // namespace platform
