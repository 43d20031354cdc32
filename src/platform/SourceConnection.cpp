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
    {
        const std::lock_guard<std::mutex> trava(cancel_);
        for (SourceConnection* ao : alongside_)
            ao->beside_ = nullptr;
        alongside_.clear();
    }
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

void SourceConnection::RegisterQuery(SourceQuery* query)
{
    const std::lock_guard<std::mutex> trava(cancel_);
    queries_.insert(query);
}

void SourceConnection::UnregisterQuery(SourceQuery* query)
{
    const std::lock_guard<std::mutex> trava(cancel_);
    queries_.erase(query);
}

void SourceConnection::Running(void* statement)
{
    const std::lock_guard<std::mutex> trava(runningMutex_);
    running_.push_back(statement);
}

void SourceConnection::Done(void* statement)
{
    const std::lock_guard<std::mutex> trava(runningMutex_);
    // The last one in is the one most likely to come out first.
    const auto it = std::find(running_.rbegin(), running_.rend(), statement);
    if (it != running_.rend())
        running_.erase(std::next(it).base());
}

void SourceConnection::CancelStatements()
{
    cancelled_ = true;
    const std::lock_guard<std::mutex> trava(cancel_);
    // Whoever waits for a reader stops waiting first: the driver may take
    // its time over the cancel below, or never answer it.
    for (SourceQuery* query : queries_)
        query->WakeWaiting();
    {
        const std::lock_guard<std::mutex> vez(runningMutex_);
        // Called while another thread is in the driver on the statement: the
        // driver asks the server to stop it, and the call there returns.
        for (void* statement : running_)
            SQLCancel(statement);
    }
    for (SourceConnection* ao : alongside_)
        ao->CancelStatements();
}

void SourceConnection::ResumeStatements()
{
    cancelled_ = false;
    const std::lock_guard<std::mutex> trava(cancel_);
    for (SourceConnection* ao : alongside_)
        ao->ResumeStatements();
}

bool SourceConnection::ReaderLeftInDriver() const
{
    const std::lock_guard<std::mutex> trava(cancel_);
    for (const auto& [leitor, saiu] : leftReaders_)
        if (!*saiu)
            return true;
    return std::any_of(alongside_.begin(), alongside_.end(),
                       [](const SourceConnection* ao) { return ao->ReaderLeftInDriver(); });
}

void SourceConnection::KeepLeftReader(std::thread reader, std::shared_ptr<const std::atomic<bool>> gone)
{
    const std::lock_guard<std::mutex> trava(cancel_);
    leftReaders_.emplace_back(std::move(reader), std::move(gone));
}

void SourceConnection::JoinLeftReaders()
{
    std::vector<std::pair<std::thread, std::shared_ptr<const std::atomic<bool>>>> deixados;
    {
        const std::lock_guard<std::mutex> trava(cancel_);
        deixados.swap(leftReaders_);
    }
    for (auto& [leitor, saiu] : deixados)
        leitor.join();
}

void SourceConnection::LeaveBeside()
{
    if (!beside_)
        return;
    const std::lock_guard<std::mutex> trava(beside_->cancel_);
    beside_->alongside_.erase(std::find(beside_->alongside_.begin(), beside_->alongside_.end(), this));
    beside_ = nullptr;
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



void SourceConnection::OpenAlongside(const SourceConnection& other)
{
    connectionString_ = other.connectionString_;
    loginTimeout_ = other.loginTimeout_;
    readTimeout_ = other.readTimeout_;
    strict_ = other.strict_;
    statements_ = other.statements_;
    Open();
    // A stop of the other reaches this one too: the look-ups made on it
    // belong to the same run.
    const std::lock_guard<std::mutex> trava(other.cancel_);
    beside_ = &other;
    other.alongside_.push_back(this);
    cancelled_ = other.cancelled_.load();
}

void SourceConnection::OpenWithDeadline(bool pumpEvents, const LoginWait& wait)
{
    ProbeSourceLogin(connectionString_, loginTimeout_, pumpEvents, wait);
    Open();
}

void SourceConnection::Close()
{
    LeaveBeside();
    for (SourceQuery* query : queries_)
        query->Close();
    // No statement may be inside the driver when the connection goes.
    JoinLeftReaders();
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
