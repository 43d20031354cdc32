#pragma once
// A transaction on the Quavino database, reusable: after a commit or a
// rollback the same object can be started again.
namespace Firebird {
class ITransaction;
}

namespace platform {

class AttachmentLease;
class FbDatabase;

class FbTransaction {
public:
    explicit FbTransaction(FbDatabase* database = nullptr) : database_(database) {}
    // An active transaction is rolled back, never committed, when the object
    // goes away: work that nobody confirmed is not made permanent.
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void SetDefaultDatabase(FbDatabase* database) { database_ = database; }
    FbDatabase* DefaultDatabase() const { return database_; }

    // Each takes its database's attachment first (see FbDatabase::Settled):
    // what was handed to a writer behind runs before a transaction starts
    // or commits; a rollback of the default transaction drops what it has
    // not run.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool Active() const;

    // The same, for one who holds the attachment already.
    void StartTransaction(const AttachmentLease& lease);
    void Commit(const AttachmentLease& lease);
    void Rollback(const AttachmentLease& lease);
    // nullptr when not active.
    Firebird::ITransaction* Handle(const AttachmentLease&) const { return handle_; }
    // Forgets the handle of a transaction whose attachment is gone.
    void Abandon(const AttachmentLease& lease);

private:
    FbDatabase* database_;
    Firebird::ITransaction* handle_ = nullptr;
};

}  // namespace platform
