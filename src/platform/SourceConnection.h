#pragma once
// The Telmora connection: an ODBC connection opened from a connection string
// (SQL Server through its driver in production, SQLite in the tests).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <mutex>
#include <set>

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
    // login timeout whatever the driver does (see SourceLogin.h). With
    // pumpEvents the caller's event loop keeps running meanwhile.
    void OpenWithDeadline(bool pumpEvents);
    void Close();
    bool Connected() const;

    // The Qt connection (the login and its timeout go through Qt's driver).
    QSqlDatabase Database() const;
    // The ODBC connection handle (SQLHDBC) the source queries run their
    // statements on, on any thread; raises when the connection is not open.
    void* Handle() const;

    // The names of the ODBC drivers this machine has registered, as a
    // connection string's "Driver=" names them.
    static QStringList InstalledDrivers();

    // How many statements the source queries of this process have sent, on
    // every connection (row counts included): what the benchmarks count per
    // converted row.
    static long long StatementsRun();

    // Every statement text sent on this connection, as it is sent.
    StatementTrace& Trace() { return trace_; }
    // Whether its counted queries are read ahead by a thread (the default);
    // a benchmark turns it off to measure what it gains.
    void SetReadAhead(bool on) { readAhead_ = on; }
    bool ReadsAhead() const { return readAhead_; }

private:
    friend class SourceQuery;
    void RegisterQuery(SourceQuery* query) { queries_.insert(query); }
    void UnregisterQuery(SourceQuery* query) { queries_.erase(query); }
    static void CountStatement();

    // Open queries are closed before the connection: closing it frees their
    // statement handles.
    std::set<SourceQuery*> queries_;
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
