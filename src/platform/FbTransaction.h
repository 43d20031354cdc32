#pragma once
// A transaction on the Quavino database, reusable: after a commit or a
// rollback the same object can be started again.
namespace Firebird {
class ITransaction;
}

namespace platform {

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

    void StartTransaction();
    void Commit();
    void Rollback();
    bool Active() const;

    Firebird::ITransaction* Handle() const { return handle_; }
    // Forgets the handle of a transaction whose attachment is gone.
    void Abandon();

private:
    FbDatabase* database_;
    Firebird::ITransaction* handle_ = nullptr;
};

}  // namespace platform
