#pragma once
// The Quavino database: one attachment to a Firebird file, always used in SQL
// dialect 1. A "host:path" name goes through that server. A local path opens
// with the embedded engine, unless a Firebird server running on this machine
// already holds the file (the engine cannot share it with a server): then it
// goes through that server, by LocalServer() (see SetLocalServer).
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/AttachmentLease.h"
#include "platform/RecentTexts.h"
#include "platform/StatementTrace.h"
#include "platform/TextCodec.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace platform {

// The safety copy was stopped before it was whole (nothing of it is left).
class CopyStopped : public std::runtime_error {
public:
    CopyStopped() : std::runtime_error("A cópia de segurança foi interrompida.") {}
};

class FbQuery;
class FbStatement;
class FbTransaction;
class WriteBehind;
class WriteObserver;

// What the run working on a database keeps of its own (see
// FbDatabase::SetRunState). This layer only holds it.
class RunState {
public:
    virtual ~RunState() = default;
};

class FbDatabase {
public:
    FbDatabase();
    ~FbDatabase();
    FbDatabase(const FbDatabase&) = delete;
    FbDatabase& operator=(const FbDatabase&) = delete;

    void SetDatabaseName(const QString& name) { name_ = name; }
    // The login, the timeouts and the choice of server of `other`, for a
    // second database opened the way `other` was (its name and connection
    // are not copied).
    void CopySettingsFrom(const FbDatabase& other);
    QString DatabaseName() const { return name_; }
    void SetUserName(const QString& user) { user_ = user; }
    // The password never leaves this object except towards the client library.
    void SetPassword(const QString& password) { password_ = password; }
    // Seconds to wait for a Firebird server to answer the attach (a remote
    // file "host:path"); the embedded engine does not wait.
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    int ConnectTimeout() const { return connectTimeout_; }
    static constexpr int kDefaultConnectTimeout = 10;

    // The server on this machine through which a local file goes when a
    // running server holds it: "localhost" (its standard port), or
    // "host/port" for another one. Empty means "localhost".
    void SetLocalServer(const QString& server) { localServer_ = server; }
    QString LocalServer() const;
    // When set, a local file always goes through LocalServer(), held or not:
    // the engine of this process never opens it, and the shop's server can
    // keep serving it during the run.
    void SetAlwaysThroughServer(bool always) { alwaysThroughServer_ = always; }
    bool AlwaysThroughServer() const { return alwaysThroughServer_; }
    // The name the attachment was made with: DatabaseName() as it stands, or
    // "server:path" when a local file went through a server. Empty when not
    // connected.
    QString Route() const { return Connected() ? route_ : QString(); }
    bool ThroughServer() const { return !Locate(Route()).server.isEmpty(); }

    // Whether the error says the connection to the server went away (the
    // server stopped, the network dropped, the database was shut down).
    static bool ConnectionLost(const std::exception& e);
    // Whether the error is a server refusing the user name and password.
    static bool LoginRefused(const std::exception& e);
    // Whether the error is a local file another program of this machine
    // holds, which the server of this machine could not be reached for.
    static bool HeldByAnotherProgram(const std::exception& e);

    // The SYSDBA password: the standard client variable ISC_PASSWORD when it is
    // set, otherwise Firebird's usual default. The tool stores none.
    static QString DefaultPassword();

    // Seconds a statement waits for a row another transaction has changed
    // and not yet committed before it gives up (0: no wait at all). Without
    // it a run waits for ever on a program that keeps a change open.
    void SetLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int LockTimeout() const { return lockTimeout_; }
    static constexpr int kDefaultLockTimeout = 30;
    // The wait is made of one-second waits: between two, the handler hears
    // which table is waited for and for how long so far (it may show it, and
    // may throw to give up, as an operator's stop does).
    using LockWaitHandler = std::function<void(const QString& table, int secondsWaited)>;
    void SetLockWaitHandler(LockWaitHandler handler) { lockWaitHandler_ = std::move(handler); }
    const LockWaitHandler& LockWaitHandlerInUse() const { return lockWaitHandler_; }
    // The state of the run working on this database: what everything made on
    // it (converters, readers, the check) reaches the run's front end, its
    // settings and its report through. Shared with a copy the run works on.
    void SetRunState(std::shared_ptr<RunState> state) { runState_ = std::move(state); }
    const std::shared_ptr<RunState>& SharedRunState() const { return runState_; }
    // What hears of every statement a query on this database ran with
    // success while it is set (see WriteObserver); nullptr: nothing.
    void SetWriteObserver(WriteObserver* observer) { writeObserver_ = observer; }
    WriteObserver* WriteObserverInUse() const { return writeObserver_; }
    // Every statement text sent to this database, as it is sent.
    StatementTrace& Trace() { return trace_; }
    // Whether the readers write this database's rows behind (see
    // WriteBehind; the default); a benchmark turns it off to measure what it
    // gains.
    void SetWriteBehind(bool on) { writeBehind_ = on; }
    bool WritesBehind() const { return writeBehind_; }
    // Whether, through a server, the rows written behind go in blocks of
    // several rows to one round trip (see RowBlocks; the default). The
    // embedded engine has no round trips to save; a benchmark or a test may
    // send one row to a round trip through a server too.
    enum class BlockMode { Never, Always };
    void SetRowBlocks(BlockMode mode) { blockMode_ = mode; }
    bool WritesInBlocks() const;
    // Whether the error is another transaction's change standing in the way
    // (waited for in vain, or committed meanwhile).
    static bool LockConflict(const std::exception& e);
    // Whether the transaction the conflict names ("concurrent transaction
    // number is N") is still under way: its change is still uncommitted, and
    // waiting for it may end well. False when the error names none.
    bool ConflictStillOpen(const std::exception& e);
    // Whether the error is an operation cancelled by CancelOperation.
    static bool Cancelled(const std::exception& e);
    // A text value was longer than the column it goes to or is compared with.
    static bool TextTooLong(const std::exception& e);
    // The database file could not be opened at all (it is not there, or
    // not to be read), as opposed to one there that is no whole database.
    static bool FileNotOpened(const std::exception& e);
    // Makes the operation running on this attachment (a statement waiting on
    // a lock, a long deletion) fail at once with "operation was cancelled".
    // Safe to call from another thread; nothing happens when idle.
    void CancelOperation();

    void Connect();
    // Rolls back an active default transaction, then detaches.
    void Disconnect();
    bool Connected() const { return attachment_ != nullptr; }
    // Asks the server a small question; when it fails the database is
    // disconnected and the answer is false.
    bool TestConnected();

    // The other programs attached to this database through a server, each
    // as "program (user on machine)"; this process's own attachments and the
    // engine's are left out. Read in the default transaction.
    QStringList OtherAttachments();

    void SetDefaultTransaction(FbTransaction* transaction) { defaultTransaction_ = transaction; }
    FbTransaction* DefaultTransaction() const { return defaultTransaction_; }

    // The database's default character set as the server names it ("WIN1252", "NONE", ...).
    QString CharacterSet() const { return characterSet_; }
    TextEncoding Encoding() const { return encoding_; }

    // Where the file lives: "host:" (empty for a local file) and its path
    // there. "C:\\..." and "C:/..." are local Windows paths.
    struct Location {
        QString server;
        QString path;
        // A file of this machine: a local path, or one through this
        // machine's server by "localhost:" (its path is this machine's).
        bool OnThisMachine() const { return server.isEmpty() || server == u"localhost:"; }
    };
    static Location Locate(const QString& name);

    // Writes a consistent copy of this database, safe while the file is open
    // and in use: the engine's own backup of every page (the backup service,
    // level 0) into `copyPath` + ".nbk", then, for a local file, restored
    // into `copyPath`, a database file that opens as the original did (the
    // ".nbk" is removed). For "host:path" the paths are the server's and the
    // copy stays the ".nbk" file, which "nbackup -R" turns back into a
    // database there. The copy holds the committed data of the moment the
    // backup began. Returns the file left; raises FbError, removing what a
    // failed local copy left half-made.
    // `stop`, asked ten times a second, ends the copy early: the engine lets
    // go of the file, what was written is removed and CopyStopped is raised.
    QString CopyTo(const QString& copyPath, const std::function<bool()>& stop = {}) const;

    // The engine's backup file `backupFile` (what CopyTo leaves for a file on
    // another machine) turned back into the database file this object names,
    // which must not exist: by that server, with its paths, for "host:path";
    // by the engine of this process for a local file. `stop` as for CopyTo.
    void RestoreBackup(const QString& backupFile, const std::function<bool()>& stop = {}) const;

    // Removes the database file this object is attached to, as DROP DATABASE
    // does: refused (and the attachment kept) while another attachment has
    // the file open. Any transaction of the attachment is rolled back first;
    // done, the object is disconnected.
    void DropDatabase();

    // A file copied byte by byte while its database was locked for a
    // physical backup (ALTER DATABASE BEGIN BACKUP) still says so in its
    // header, and an engine opening it would look for the changes made since
    // in a ".delta" beside it. The copy holds none of them and needs none:
    // the mark is cleared, as nbackup's fix-up does. Raises FbError when the
    // file is no such copy of an on-disk structure this engine writes.
    static void ClearBackupLock(const QString& copyPath);

    // Whether `path` begins with the header page of a database of the
    // on-disk structure this engine writes (Firebird 3), not marked as
    // locked for a physical backup: a whole database file, which opens
    // where it is. Reads the header only.
    static bool IsDatabaseFile(const QString& path);

    // Off: CancelOperation does nothing until it is on again, and a cancel
    // that came before is forgotten. For the statements that must run
    // whatever the operator asked, such as ending a physical backup lock.
    void SetCancellable(bool cancellable);

    // Creates a new, empty database file in dialect 1 with the given default
    // character set. Used by the tools and tests that build Quavino files.
    static void CreateDatabase(const QString& path, const QString& characterSet);

    // How many statements this database has prepared: what the benchmarks
    // count per converted row.
    long long StatementsPrepared() const { return prepared_.load(); }
    // How many statements it has run or opened (each one round trip through
    // a server): what the benchmarks count per written row.
    long long StatementsExecuted() const { return executed_.load(); }

    // What the writers behind on this database have spent, in nanoseconds
    // (see WriteBehind): their processor time, the callers' waits for room in
    // a writer's queue, and the writers' waits for rows.
    struct WriteBehindTimes {
        std::atomic<long long> writer{0};
        std::atomic<long long> callerWait{0};
        std::atomic<long long> writerWait{0};
    };
    WriteBehindTimes& BehindTimes() const { return behindTimes_; }

    // How many transactions on this database have ended (committed, rolled
    // back or abandoned). A transaction sees the database as it was when it
    // started, plus its own work: what remembers answers read in one checks
    // this to forget them when the next may see other rows, or fewer.
    quint64 TransactionsEnded() const { return transactionsEnded_; }
    void NoteTransactionEnded() { ++transactionsEnded_; }

    // --- used by the queries and transactions of this layer ---
    // The attachment, for the calling thread alone while the lease lives
    // (see AttachmentLease). Settled: once every statement handed to the
    // writer behind has run, a failure of theirs run again here and raised
    // (DeferredRowFailure). Quieted: once the writer stands still; raises
    // nothing of its own. Discarded: what the writer has not run is dropped
    // (a rollback would undo it). Without a writer nothing is waited for,
    // and on the writer's own thread neither: it holds the attachment.
    AttachmentLease Settled();
    AttachmentLease Quieted();
    AttachmentLease Discarded();
    // A prepared statement for the text: shared from the cache when it is free,
    // otherwise prepared for the caller alone (returned in `owned`).
    FbStatement* AcquireStatement(const AttachmentLease& lease, const QString& sql,
                                  std::unique_ptr<FbStatement>& owned);
    // The cached statement for the text when there is one and no query is
    // reading from it; nothing otherwise. Prepares nothing and reaches
    // neither the attachment nor the transaction: binding a row into it
    // needs no lease, running it does.
    std::shared_ptr<FbStatement> CachedStatement(const QString& sql);
    // The cached statement for the text, prepared first when there is none
    // (holding the attachment `quieted` gives): a row bound into it ahead
    // runs later. Nothing when the cache cannot keep it, or the engine
    // refuses the text: the caller runs the row the usual way, which says why.
    std::shared_ptr<FbStatement> KeptStatement(const QString& sql, const std::function<AttachmentLease()>& quieted);
    // Drops every cached statement that no query is reading from.
    void FlushStatements(const AttachmentLease& lease);
    void RegisterQuery(FbQuery* query) { queries_.insert(query); }
    void UnregisterQuery(FbQuery* query) { queries_.remove(query); }
    // Closes every open result; called before a transaction ends.
    void CloseCursors(const AttachmentLease& lease);
    // The writer behind this database's rows, while one is alive.
    WriteBehind* Behind() const { return behind_; }

private:
    std::atomic<long long> prepared_{0};
    std::atomic<long long> executed_{0};
    mutable WriteBehindTimes behindTimes_;
    friend class WriteBehind;
    friend class AttachmentLease;
    friend class FbStatement;
    friend class RowBlocks;
    friend class RowsInBlocks;
    // A lease of the run's thread, waiting for nothing.
    AttachmentLease Lease();
    void ReturnLease();
    void Attach(const AttachmentLease& lease, const char* characterSet);
    // Attaches by `route`, turning the errors an operator has to act on into
    // plain words: a file of another Firebird version, a login the server
    // refuses.
    void AttachBy(const AttachmentLease& lease, const QString& route);
    void DropAttachment(const AttachmentLease& lease);
    // Before the attachment ends: its results closed, its statements let go
    // of, its default transaction rolled back, no cancel aimed at it.
    void LetGoOfWork(const AttachmentLease& lease);

    QString name_;
    QString user_ = QStringLiteral("SYSDBA");
    QString password_;
    QString localServer_;
    bool alwaysThroughServer_ = false;
    QString route_;
    int connectTimeout_ = kDefaultConnectTimeout;
    int lockTimeout_ = kDefaultLockTimeout;
    LockWaitHandler lockWaitHandler_;
    std::shared_ptr<RunState> runState_;
    WriteObserver* writeObserver_ = nullptr;
    StatementTrace trace_;
    bool writeBehind_ = true;
    BlockMode blockMode_ = BlockMode::Always;
    // The attachment CancelOperation may reach from another thread; cleared
    // (under the lock) before the attachment goes away.
    std::mutex cancelMutex_;
    Firebird::IAttachment* cancelTarget_ = nullptr;
    void SetCancelTarget(Firebird::IAttachment* attachment);
    // Reached only through a lease; set and cleared holding one.
    Firebird::IAttachment* attachment_ = nullptr;
    AttachmentGate gate_;
    FbTransaction* defaultTransaction_ = nullptr;
    QString characterSet_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QHash<QString, std::shared_ptr<FbStatement>> statements_;
    // The cached statements asked for last, by their text's address.
    RecentTexts<std::weak_ptr<FbStatement>> recent_;
    quint64 useCounter_ = 0;
    QSet<FbQuery*> queries_;
    quint64 transactionsEnded_ = 0;
    WriteBehind* behind_ = nullptr;
};

}  // namespace platform
