#pragma once
// Internal to the Firebird layer: the attachment to a Quavino file is one
// thread's at a time. While a writer behind is alive (see WriteBehind) the
// rows' statements run on its thread and the run's thread goes on; what
// reaches the attachment (preparing, running or freeing a statement,
// fetching, reading a blob, starting or ending a transaction, asking the
// engine) does so holding a lease, which the functions that reach it take as
// an argument: code that holds none cannot call them.
//
// FbDatabase hands leases to the run's thread (Settled, Quieted, Discarded);
// the writer holds one for each statement it runs. The run's thread may hold
// several at once (they nest, one function holding one calling another that
// takes its own); while it holds any, the writer starts nothing, and nothing
// is handed to the writer. CancelOperation needs none.
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace platform {

class FbDatabase;

// Who holds a database's attachment, under the lock with which a writer
// behind also keeps its queue: so waiting until the writer stands still and
// taking the attachment are one step.
struct AttachmentGate {
    std::mutex mutex;
    std::condition_variable toWriter;  // work for the writer, or the attachment let go for it
    std::condition_variable toCaller;  // the writer stood still, or made room in its queue
    int callerLeases = 0;              // the run's thread holds the attachment
    bool writerHolds = false;          // the writer holds it, running a statement
    bool writerWants = false;          // the writer has a statement to run, and only the run's thread's lease stops it
};

class AttachmentLease {
public:
    AttachmentLease(AttachmentLease&&) noexcept = default;
    AttachmentLease& operator=(AttachmentLease&&) noexcept = default;

    FbDatabase& Database() const { return *held_; }
    Firebird::IAttachment* Attachment() const;
    // The default transaction's handle, the transaction started first when
    // it is not active (rule 1 of FbQuery).
    Firebird::ITransaction* EnsureTransaction() const;
    // The default transaction's handle as it stands: nullptr when it is not
    // active, or there is none.
    Firebird::ITransaction* Transaction() const;

private:
    friend class FbDatabase;
    friend class WriteBehind;
    struct Return {
        // False for the writer's own, whose hold is the gate's writerHolds
        // (set and cleared by the writer under the gate's lock), and for one
        // asked for on the writer's thread while it holds the attachment.
        bool counted = true;
        void operator()(FbDatabase* database) const;
    };
    AttachmentLease(FbDatabase& database, bool counted) : held_(&database, Return{counted}) {}
    std::unique_ptr<FbDatabase, Return> held_;
};

}  // namespace platform
