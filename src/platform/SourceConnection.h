#pragma once
// The Telmora connection: an ODBC connection opened from a connection string
// (SQL Server through its driver in production, SQLite in the tests).
#include <QSqlDatabase>
#include <QString>

namespace platform {

class SourceConnection {
public:
    SourceConnection();
    ~SourceConnection();
    SourceConnection(const SourceConnection&) = delete;
    SourceConnection& operator=(const SourceConnection&) = delete;

    // The whole ODBC connection string ("Driver=...;Server=...;"). It may hold a
    // password: it is never shown, logged or put in an error text.
    void SetConnectionString(const QString& connectionString) { connectionString_ = connectionString; }
    // Seconds the driver may wait for the server to answer the login.
    void SetLoginTimeout(int seconds) { loginTimeout_ = seconds; }

    void Open();
    void Close();
    bool Connected() const;

    // The Qt connection the source queries run on.
    QSqlDatabase Database() const;

private:
    QString name_;
    QString connectionString_;
    int loginTimeout_ = 15;
};

}  // namespace platform
