#pragma once
// Writing behind: while one is alive on a database, the rows' statements that
// FbQuery::ExecRow hands over run on a thread of their own, in the order they
// were handed over, while the caller goes on cleaning the next rows. Two
// cores then share the work: the engine's inserts on one, the rest on the
// other.
//
// The caller's view stays what it was when every statement ran at once:
//  - anything else that reaches the database from the caller's thread (a
//    look-up, a commit, another statement) first waits until every statement
//    handed over has run, so it sees them, and they see nothing later: it
//    takes the attachment from the writer (see AttachmentLease), which holds
//    it for each statement it runs;
//  - a statement the writer could not run is not passed over: the writer
//    stops there, and at the caller's next such point that statement and all
//    after it run again on the caller's thread, the usual way (the waits for
//    another program's locks, the explained errors). Firebird undoes a failed
//    statement whole, so running it again is running it once. When it fails
//    again, DeferredRowFailure carries its error and the row it came from;
//    what came after it is dropped, as the run ends there and is undone.
//  - a rollback drops what was not yet run: it would undo it anyway.
// Through a server, source rows that wait together go as one block
// (RowBlocks), their statements in their order, one round trip for them
// all; a block that fails has written nothing, and stops the writer at its
// first row as a row that fails does.
// One caller thread; every other use of the database from other threads is
// unchanged (CancelOperation needs no lease).
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/AttachmentLease.h"
#include "platform/RowBlocks.h"
#include "platform/RowMessage.h"
#include "platform/RowStatement.h"

namespace platform {

class FbDatabase;
class FbQuery;
class FbStatement;

// Thrown where a statement written behind failed again when run at once:
// deliberately no std::exception, so that no handler that passes a failure
// over on its own work takes it for its own; the reader's loop turns it back
// into the error, naming the row.
struct DeferredRowFailure {
    std::exception_ptr error;
    int row = 0;
    std::optional<QString> key;
};

class WriteBehind {
public:
    explicit WriteBehind(FbDatabase& database);
    // Waits for the statement being run. Anything not yet run is dropped:
    // a run that leaves without Drain() is leaving by an error, and undoes
    // the table.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The source row the statements handed over next come from: its number
    // and its key, for the error text should one of them fail.
    void SetRow(int row, std::optional<QString> key);
    // A row's statement made ready for the writer: prepared, its values laid
    // out in a message of its own.
    struct Ahead {
        std::shared_ptr<FbStatement> prepared;
        RowMessage message;
    };
    // Readies a statement on the caller's thread, so that the writer only
    // has to run it. Nothing when it cannot be readied: a statement of
    // another kind than INSERT, UPDATE or DELETE, values not in the order of
    // its parameters, a text it cannot take, a text it cannot prepare. The
    // caller then runs it at once, which says why.
    std::optional<Ahead> Ready(const BoundStatement& statement);
    // Hands a readied statement to the writer (the caller's thread).
    void Queue(BoundStatement statement, Ahead ahead);
    // Waits until everything handed over has run; a failure is run again
    // here and raised as DeferredRowFailure.
    void Drain();

    // Whether the calling thread is a writer's: it never waits for itself.
    static bool OnWriterThread();
    // The processor seconds the writers on `database` have spent so far,
    // counted when each one ends: the engine's own share of a run, which no
    // second core can take from it (a benchmark prints it).
    static double WriterSeconds(const FbDatabase& database);
    // The seconds, so far, that callers stood waiting for room in a writer's
    // queue on `database` (the writer was behind), and that its writers stood
    // waiting for rows (the caller was behind): which side sets a run's pace.
    static double CallerWaitSeconds(const FbDatabase& database);
    static double WriterWaitSeconds(const FbDatabase& database);

private:
    struct Item {
        BoundStatement statement;  // what runs again on the caller's thread, should the writer fail
        Ahead ahead;
        int row = 0;
        std::optional<QString> key;
    };
    friend class FbDatabase;
    // The attachment for the caller's thread, once the writer stands still
    // (everything run, or stopped at a failure that waits for Drain). Never
    // raises. On the writer's own thread: at once, the writer holding it.
    AttachmentLease Quieted();
    // The same, what was handed over and not yet run, and a failure
    // waiting, dropped.
    AttachmentLease Discarded();
    // Under the gate's lock.
    void WaitStill(std::unique_lock<std::mutex>& lock);
    void Run();
    bool Still() const { return !gate_.writerHolds && (queue_.empty() || failed_); }
    // Under the gate's lock: the statements after `first` at the queue's
    // front that go in one block with it (of whole source rows), taken off
    // the queue.
    std::vector<Item> BlockAfter(const Item& first);
    // The statements given (in the order they run) by the source row each
    // came from.
    static std::vector<RowBlocks::SourceRow> SourceRows(const std::vector<const Item*>& items);

    FbDatabase& database_;
    // The database's: its lock guards the queue below too.
    AttachmentGate& gate_;
    // The query that runs a failure again, and what followed it, on the
    // caller's thread.
    std::unique_ptr<FbQuery> query_;
    // The writer's blocks of rows, through a server; none embedded.
    std::unique_ptr<RowBlocks> blocks_;
    // Messages whose rows have run, their room kept for the next rows (the
    // caller's thread only).
    std::vector<RowMessage> rooms_;
    int row_ = 0;
    std::optional<QString> key_;
    bool replaying_ = false;

    // Under the gate's lock.
    std::deque<Item> queue_;
    // What has run, handed back for the caller's thread to free: memory goes
    // back to the thread that took it, not to a lock between the two.
    std::vector<Item> spent_;
    bool failed_ = false;  // the writer stopped at a statement it could not run
    BoundStatement failedStatement_;
    int failedRow_ = 0;
    std::optional<QString> failedKey_;
    bool stopping_ = false;
    bool writerWaits_ = false;
    // What the caller waits for, if anything: room in the queue, or the
    // writer standing still.
    enum class Waits { Nothing, Room, Stillness } callerWaits_ = Waits::Nothing;
    std::thread thread_;
};

}  // namespace platform
