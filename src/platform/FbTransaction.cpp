#include "platform/FbTransaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/AttachmentLease.h"
#include "platform/FbApi.h"
#include "platform/FbDatabase.h"

using namespace Firebird;

namespace platform {

FbTransaction::~FbTransaction()
{
    if (Active()) {
        try {
            Rollback();
        } catch (...) {
            if (database_)
                Abandon(database_->Quieted());
        }
    }
    if (database_ && database_->DefaultTransaction() == this)
        database_->SetDefaultTransaction(nullptr);
}

bool FbTransaction::Active() const
{
    if (!database_)
        return handle_ != nullptr;
    return Handle(database_->Quieted()) != nullptr;
}

void FbTransaction::StartTransaction()
{
    if (!database_)
        throw FbError(QStringLiteral("O banco de dados da transação não está conectado."));
    StartTransaction(database_->Settled());
}

void FbTransaction::StartTransaction(const AttachmentLease& lease)
{
    if (!database_->Connected())
        throw FbError(QStringLiteral("O banco de dados da transação não está conectado."));
    if (handle_)
        throw FbError(QStringLiteral("A transação já está ativa."));
    fbapi::Status st;
    // Concurrency, read-write, as by default; a change another program holds
    // uncommitted is waited for a second, not for ever (see FbQuery::ExecSQL).
    handle_ = fbapi::Guard(database_->Encoding(), [&] {
        IXpbBuilder* tpb = fbapi::Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        try {
            tpb->insertTag(&st, isc_tpb_concurrency);
            tpb->insertTag(&st, isc_tpb_write);
            if (database_->LockTimeout() > 0) {
                // One second at a time: FbQuery runs the statement again
                // until the database's whole lock timeout has passed.
                tpb->insertTag(&st, isc_tpb_wait);
                tpb->insertInt(&st, isc_tpb_lock_timeout, 1);
            } else {
                tpb->insertTag(&st, isc_tpb_nowait);
            }
            ITransaction* started =
                lease.Attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
            tpb->dispose();
            return started;
        } catch (...) {
            tpb->dispose();
            throw;
        }
    });
}

void FbTransaction::Commit()
{
    if (!database_)
        throw FbError(QStringLiteral("A transação não está ativa."));
    // Every statement handed to a writer behind runs first, in this transaction.
    Commit(database_->Settled());
}

void FbTransaction::Commit(const AttachmentLease& lease)
{
    if (!handle_)
        throw FbError(QStringLiteral("A transação não está ativa."));
    database_->CloseCursors(lease);
    fbapi::Status st;
    fbapi::Guard(database_->Encoding(), [&] { handle_->commit(&st); });
    handle_ = nullptr;  // a successful commit releases the interface
    database_->NoteTransactionEnded();
}

void FbTransaction::Rollback()
{
    if (!database_)
        throw FbError(QStringLiteral("A transação não está ativa."));
    // What a writer behind has not run yet is the default transaction's,
    // and would be undone with the rest.
    Rollback(database_->DefaultTransaction() == this ? database_->Discarded() : database_->Quieted());
}

void FbTransaction::Rollback(const AttachmentLease& lease)
{
    if (!handle_)
        throw FbError(QStringLiteral("A transação não está ativa."));
    database_->CloseCursors(lease);
    database_->NoteTransactionEnded();
    fbapi::Status st;
    try {
        fbapi::Guard(database_->Encoding(), [&] { handle_->rollback(&st); });
        handle_ = nullptr;
    } catch (...) {
        // A transaction that cannot be rolled back (a lost connection) is
        // undone by the server; the handle is of no further use.
        Abandon(lease);
        throw;
    }
}

void FbTransaction::Abandon(const AttachmentLease&)
{
    if (handle_) {
        if (database_)
            database_->NoteTransactionEnded();
        handle_->release();
    }
    handle_ = nullptr;
}

}  // namespace platform
