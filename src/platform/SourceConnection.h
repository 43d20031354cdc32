#pragma once
// The Telmora connection: an ODBC connection opened from a connection string
// (SQL Server through its driver in production, SQLite in the tests).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/SourceLogin.h"
#include "platform/StatementTrace.h"

namespace platform {

class SourceQuery;

class SourceConnection {
public:
    SourceConnection();
    ~SourceConnection();
    SourceConnection(const SourceConnection&) = delete;
    SourceConnection& operator=(const SourceConnection&) = delete;

    // The whole ODBC connection string ("Driver=...;Server=...;"). It may hold a
    // password: it is never shown, logged or put in an error text.
    void SetConnectionString(const QString& connectionString) { connectionString_ = connectionString; }
    QString ConnectionString() const { return connectionString_; }
    // Seconds the driver may wait for the server to answer the login.
    void SetLoginTimeout(int seconds) { loginTimeout_ = seconds; }
    // Seconds a statement may wait for the server in silence before the
    // driver gives up (0: no limit).
    void SetReadTimeout(int seconds) { readTimeout_ = seconds; }
    int ReadTimeout() const { return readTimeout_; }
    static constexpr int kDefaultReadTimeout = 300;

    // SQL Server through FreeTDS keeps one pending result per connection: a
    // statement run while another query still has rows to read fails there
    // (or makes the driver hold the whole result in memory). Strict, this
    // connection refuses such a statement whatever the driver, so a reader
    // that would break on the real server breaks on any source. The tests
    // run strict.
    void SetStrict(bool strict) { strict_ = strict; }
    bool Strict() const { return strict_; }

    void Open();
    // Opens a second connection to the same source, with the same string,
    // timeouts and strictness: for look-ups made while a query of `other`
    // still has rows to read.
    void OpenAlongside(const SourceConnection& other);
    // Open, after a first login on a helper thread that is given up at the
    // login timeout whatever the driver does, or when `wait` says so (see
    // SourceLogin.h). With pumpEvents the caller's event loop keeps running
    // meanwhile.
    void OpenWithDeadline(bool pumpEvents, const LoginWait& wait = {});
    int LoginTimeout() const { return loginTimeout_; }
    void Close();
    bool Connected() const;

    // The Qt connection (the login and its timeout go through Qt's driver).
    QSqlDatabase Database() const;
    // The ODBC connection handle (SQLHDBC) the source queries run their
    // statements on, on any thread; raises when the connection is not open.
    void* Handle() const;

    // The operator's stop, from any thread while another works on the
    // connection: the statements of this connection, and of those opened
    // alongside it, that wait on the server now are cancelled (SQLCancel), a
    // query waiting for the rows its reader reads ahead gives up at once, and
    // until ResumeStatements every query of the connection fails at its next
    // step; each of them by Stopped. A reader the driver does not let go
    // of (a server gone silent never answers the cancel) is left in the
    // driver with its statement, which it frees once the driver lets go:
    // the stop does not wait for it.
    void CancelStatements();
    // Statements run again: the stop is over (the next run).
    void ResumeStatements();
    bool StatementsCancelled() const { return cancelled_; }
    // Whether a reader left in the driver by a stop is still there, on this
    // connection or one opened alongside it. Closing the connection waits for
    // it (the driver's read timeout bounds the wait, if there is one); a
    // program that ends now leaves without closing.
    bool ReaderLeftInDriver() const;

    // The names of the ODBC drivers this machine has registered, as a
    // connection string's "Driver=" names them.
    static QStringList InstalledDrivers();

    // How many statements the source queries of this connection, and of the
    // connections opened alongside it, have sent (row counts included): what
    // the benchmarks count per converted row.
    long long StatementsRun() const { return statements_->load(); }

    // Every statement text sent on this connection, as it is sent.
    StatementTrace& Trace() { return trace_; }
    // Whether its counted queries are read ahead by a thread (the default);
    // a benchmark turns it off to measure what it gains.
    void SetReadAhead(bool on) { readAhead_ = on; }
    bool ReadsAhead() const { return readAhead_; }

private:
    friend class SourceQuery;
    // Shared with the connections opened alongside this one.
    std::shared_ptr<std::atomic<long long>> statements_ = std::make_shared<std::atomic<long long>>(0);
    void RegisterQuery(SourceQuery* query);
    void UnregisterQuery(SourceQuery* query);
    void CountStatement() { ++*statements_; }
    // A statement handle waits on the server from Running to Done: what a
    // stop cancels.
    void Running(void* statement);
    void Done(void* statement);
    struct WaitingOnServer {
        WaitingOnServer(SourceConnection& connection, void* statement) : connection_(connection), statement_(statement)
        {
            connection_.Running(statement_);
        }
        ~WaitingOnServer() { connection_.Done(statement_); }
        WaitingOnServer(const WaitingOnServer&) = delete;
        WaitingOnServer& operator=(const WaitingOnServer&) = delete;
        SourceConnection& connection_;
        void* statement_;
    };
    // A query's reader thread, left in the driver by a stop: joined before
    // the connection closes.
    void KeepLeftReader(std::thread reader, std::shared_ptr<const std::atomic<bool>> gone);
    void JoinLeftReaders();
    // No longer reached by the stop of the connection it was opened alongside.
    void LeaveBeside();

    // Open queries are closed before the connection: closing it frees their
    // statement handles. Changed under cancel_ (a stop reads it from another
    // thread); the owner's thread reads it as it is.
    std::set<SourceQuery*> queries_;
    // What a stop reaches from another thread, under cancel_: the queries'
    // readers (through queries_), the connections opened alongside this one,
    // the readers left in the driver (each with whether it has gone since).
    // beside_, the connection this one was opened alongside, is set and
    // cleared on the owners' thread, under that connection's cancel_.
    mutable std::mutex cancel_;
    mutable std::vector<SourceConnection*> alongside_;
    const SourceConnection* beside_ = nullptr;
    std::vector<std::pair<std::thread, std::shared_ptr<const std::atomic<bool>>>> leftReaders_;
    // The statement handles waiting on the server now. A lock of their own:
    // the driver may take its time over a cancel, and the readers' wake-up
    // and a query's end do not wait for it.
    std::mutex runningMutex_;
    std::vector<void*> running_;
    std::atomic<bool> cancelled_{false};
    // Held around every call of the driver on this connection: a query's
    // reader thread and the other statements of the connection take turns,
    // whatever the driver manager's own threading setting.
    std::mutex driver_;
    bool strict_ = false;
    QString name_;
    QString connectionString_;
    int loginTimeout_ = 15;
    int readTimeout_ = kDefaultReadTimeout;
    StatementTrace trace_;
    bool readAhead_ = true;
    void* handle_ = nullptr;  // while open
};

}  // namespace platform
