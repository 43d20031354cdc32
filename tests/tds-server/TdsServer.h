#pragma once
// A small SQL Server for the tests: it speaks TDS 7.1 to 7.4 on a loopback
// port, as much of it as FreeTDS's ODBC driver needs, and answers every
// statement with what a SQLite file gives for it.
//
// - Pre-login without encryption; LOGIN7 with the user and password checked
//   (a wrong one gets SQL Server's error 18456, "Login failed for user").
// - SQL batches and the sp_executesql calls FreeTDS makes for statements with
//   parameters ("@P1", ... bound by name in SQLite); for a statement kept
//   prepared, sp_prepexec (which gives a handle back), sp_execute by that
//   handle and sp_unprepare.
// - Results typed from the SQLite columns' declared types, as SQL Server would
//   send them: INTEGER as int, BIGINT, DECIMAL(p,s)/NUMERIC(p,s), MONEY,
//   FLOAT/REAL/DOUBLE, BIT, DATETIME, CHAR(n) (padded with blanks to n, as
//   SQL Server stores it), NCHAR(n), VARCHAR(n) (Windows-1252), NVARCHAR(n);
//   a computed column takes the type of its first value. NULL as NULL. A
//   column declared DECIMAL_TEXT(p,s) is a decimal whose values SQLite keeps
//   as text, for values with more digits than a double holds.
// - The row count after a statement, an error token for a statement SQLite
//   refuses; SET and USE statements are acknowledged and ignored.
// - One connection is served by one thread, one request at a time, so a
//   result is always read to its end before the next statement: one pending
//   result per connection, as on SQL Server.
// - It can drop the connection, or fall silent, after a number of rows of a
//   result, as a server that goes away in the middle of a table; silent, it
//   can still answer the client's cancel, as a server that is only slow.
#include <QString>
#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "support/LoopbackServer.h"

namespace tdsserver {

class TdsServer;

// How often the clients asked the server to prepare a statement
// (sp_prepexec) and to run one it prepared by its handle (sp_execute),
// across all its connections.
struct Contagem {
    std::atomic<int> preparacoes{0};
    std::atomic<int> execucoesPorManuseio{0};

    // The processor seconds the server's connections have spent so far, those
    // still open included: what a shop's SQL Server spends on its own machine.
    double SegundosDeProcessador();

private:
    friend class TdsServer;
    // Called by each connection's thread when it starts and when it ends.
    void Comeca();
    void Termina();
    std::mutex mutex_;
    std::vector<clockid_t> abertas_;
    long long encerradas_ = 0;  // nanoseconds of the connections that ended
};

struct Opcoes {
    QString arquivoSqlite;  // opened read-only by every connection
    QString usuario = QStringLiteral("sa");
    QString senha = QStringLiteral("Senha-Forte-1");
    // After this many rows of one result (-1: never) the server goes away in
    // the middle of it: it closes the connection, or, with `silencia`, keeps
    // it open and never says another word (for as long as the server lives,
    // two minutes at most).
    int paraAposLinhas = -1;
    bool silencia = false;
    // Silent, it still hears the client: a cancel (an attention) is answered
    // and the connection goes on, as a server does that is slow (a query
    // waiting on a lock) and not gone.
    bool ouveCancelamento = false;
    // The processors the connections run on (none: wherever the system puts
    // them). A benchmark keeps the server off the processors it measures the
    // converter on, as a shop's SQL Server runs on a machine of its own.
    std::vector<int> processadores;
    std::shared_ptr<Contagem> contagem = std::make_shared<Contagem>();
};

class TdsServer : public testsupport::LoopbackServer {
public:
    explicit TdsServer(Opcoes opcoes);
};

// The FreeTDS connection string to a TdsServer on `porta`, with the user, the
// password (left out when empty) and the TDS version given ("7.1" to "7.4").
QString StringConexao(int porta, const QString& usuario, const QString& senha, const QString& versao);

}  // namespace tdsserver
