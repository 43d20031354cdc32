#include "platform/SourceConnection.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <iterator>

#include "platform/FbError.h"
#include "platform/OdbcApi.h"
#include "platform/SourceLogin.h"
#include "platform/SourceQuery.h"

namespace platform {
namespace {

QAtomicInt connectionCounter;
std::atomic<long long> statementCounter{0};

// The driver's own words, without Qt's prefix when the driver said something.
QString DriverMessage(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

}  // namespace

SourceConnection::SourceConnection()
    : name_(QStringLiteral("telmora-source-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

SourceConnection::~SourceConnection()
{
    Close();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

void SourceConnection::Open()
{
    Close();
    QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    if (!db.isValid())
        throw SourceError(QStringLiteral("O driver ODBC do Qt (QODBC) não está disponível."));
    // Qt's ODBC driver hands the string over one character too long, so the
    // last value would gain a NUL: the string always ends with ";".
    QString connection = connectionString_.trimmed();
    if (!connection.endsWith(u';'))
        connection += u';';
    db.setDatabaseName(connection);
    // Without a login timeout a server that accepts and never answers would
    // keep us waiting forever.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeout_));
    if (!db.open()) {
        const QString message = DriverMessage(db.lastError());
        db.setDatabaseName(QString());
        throw SourceError(message);
    }
    // Qt lends a connection to the thread that opened it alone; the run may
    // work on a thread of its own. The ODBC handle is any thread's (the
    // queries take turns on it), so it is kept here.
    const QVariant handle = db.driver()->handle();
    // Qt's ODBC driver hands its SQLHDBC over as a void* (SQLHANDLE).
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<void*>() ||
        !*static_cast<void* const*>(handle.data())) {
        db.close();
        throw SourceError(QStringLiteral("O driver ODBC do Qt não expôs a conexão de origem."));
    }
    handle_ = *static_cast<void* const*>(handle.data());
}

long long SourceConnection::StatementsRun() { return statementCounter.load(); }

void SourceConnection::CountStatement() { ++statementCounter; }

void SourceConnection::OpenAlongside(const SourceConnection& other)
{
    connectionString_ = other.connectionString_;
    loginTimeout_ = other.loginTimeout_;
    readTimeout_ = other.readTimeout_;
    strict_ = other.strict_;
    Open();
}

void SourceConnection::OpenWithDeadline(bool pumpEvents)
{
    ProbeSourceLogin(connectionString_, loginTimeout_, pumpEvents);
    Open();
}

void SourceConnection::Close()
{
    for (SourceQuery* query : queries_)
        query->Close();
    handle_ = nullptr;
    if (!QSqlDatabase::contains(name_))
        return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        db.close();
}

bool SourceConnection::Connected() const { return handle_ != nullptr; }

void* SourceConnection::Handle() const
{
    if (!handle_)
        throw SourceError(QStringLiteral("A conexão com o banco de dados de origem não está aberta."));
    return handle_;
}

QSqlDatabase SourceConnection::Database() const
{
    if (!Connected())
        throw SourceError(QStringLiteral("A conexão com o banco de dados de origem não está aberta."));
    return QSqlDatabase::database(name_, false);
}

}  // namespace platform

namespace platform {

QStringList SourceConnection::InstalledDrivers()
{
    QStringList drivers;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return drivers;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                     SQLSMALLINT(std::size(attributes)), &attributesLength))) {
        drivers << QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                      std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}

}  // namespace platform
