#include "platform/SourceLogin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/OdbcApi.h"
#include "platform/ThreadName.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must speak UTF-16");

namespace platform {
namespace {

// Seconds we keep waiting past the driver's own timeout, so that its message
// (wrong password, unknown server) still reaches the operator.
constexpr int kMargem = 3;

// The logins given up that are still inside the driver.
std::atomic<int> abandonadosNoDriver{0};

struct Tentativa {
    std::mutex mutex;
    std::condition_variable fim;
    bool terminou = false;
    bool abandonada = false;  // nobody waits for it any more: its result is dropped
    QString falha;
    QStringList estados;
    QList<long> nativos;
};

// Logs in and out on a connection of its own; the driver's diagnostics of a
// failure go into `t` (under no lock: only the helper has them until it ends).
void Loga(const QString& conexao, int tempoLimite, Tentativa& t)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        t.falha = QStringLiteral("O gerenciador de drivers ODBC não pôde ser iniciado.");
        return;
    }
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        t.falha = QStringLiteral("O gerenciador de drivers ODBC não pôde criar uma conexão.");
        return;
    }
    // Without a login timeout a server that accepts and never answers would
    // keep the driver waiting for ever.
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(tempoLimite, 0))), 0);
    std::u16string texto = conexao.toStdU16String();
    const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(texto.data()), SQL_NTS, nullptr, 0,
                                          nullptr, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(r)) {
        SQLDisconnect(dbc);
    } else {
        const OdbcDiagnostico d = LeDiagnostico(SQL_HANDLE_DBC, dbc);
        t.estados = d.estados;
        t.nativos = d.nativos;
        t.falha = d.Texto();
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace

SourceErrorFacts ClassifyLogin(const QStringList& states, const QList<long>& natives)
{
    using Kind = SourceErrorFacts::Kind;
    SourceErrorFacts f;
    f.states = states;
    f.natives = natives;
    const auto estado = [&](const char* s) { return states.contains(QLatin1StringView(s)); };
    const auto nativo = [&](std::initializer_list<long> codigos) {
        return std::any_of(codigos.begin(), codigos.end(), [&](long c) { return natives.contains(c); });
    };
    // SQL Server sends "Cannot open database" (4060) with "Login failed"
    // (18456) after it: the database is what was refused. 4064: the login's
    // default database; 916: no access to the database under this login.
    if (nativo({4060, 4064, 916}))
        f.kind = Kind::DatabaseRefused;
    // 18456 login failed, 18452 untrusted domain (integrated login), 18470
    // account disabled, 18486 locked out, 18487 and 18488 password expired.
    else if (estado("28000") || nativo({18456, 18452, 18470, 18486, 18487, 18488}))
        f.kind = Kind::LoginRefused;
    // HYT00 login timeout expired; FreeTDS's 20003 (SYBETIME); Microsoft's
    // drivers' 258 (wait timed out) and 10060 (the connection timed out).
    else if (estado("HYT00") || nativo({20003, 258, 10060}))
        f.kind = Kind::NoAnswer;
    // FreeTDS: 20009 (SYBECONN, nothing listens there), 20013 (SYBEUHST,
    // unknown host). Microsoft's drivers: 11001 host not found, 10061
    // connection refused, 53 network path not found, 17 server does not
    // exist, 2 and 26 the server or instance not located.
    else if (nativo({20009, 20013, 11001, 10061, 53, 17, 2, 26}))
        f.kind = Kind::ServerNotFound;
    return f;
}

void ProbeSourceLogin(const QString& connectionString, int loginTimeout, bool pumpEvents, const LoginWait& wait)
{
    // Shared with the helper, which may outlive this call.
    auto tentativa = std::make_shared<Tentativa>();
    std::thread ajudante([tentativa, connectionString, loginTimeout] {
        NameThisThread("login-origem");
        Tentativa resultado;
        Loga(connectionString, loginTimeout, resultado);
        std::lock_guard trava(tentativa->mutex);
        tentativa->falha = resultado.falha;
        tentativa->estados = resultado.estados;
        tentativa->nativos = resultado.nativos;
        tentativa->terminou = true;
        if (tentativa->abandonada)
            --abandonadosNoDriver;
        tentativa->fim.notify_all();
    });

    // Counted in 64 bits: a timeout near the largest int must not wrap
    // round to a deadline already past.
    const auto inicio = std::chrono::steady_clock::now();
    const auto limite = inicio + std::chrono::seconds(std::max(loginTimeout, 0));
    const auto prazo = limite + std::chrono::seconds(kMargem);
    const auto Restam = [&] {
        const auto falta = limite - std::chrono::steady_clock::now();
        if (falta <= std::chrono::steady_clock::duration::zero())
            return 0;
        // Whole seconds, rounded up: "1" until the very end.
        return int(std::min<long long>(std::chrono::ceil<std::chrono::seconds>(falta).count(), 86400LL * 366));
    };
    bool terminou = false;
    bool desistiu = false;
    {
        std::unique_lock trava(tentativa->mutex);
        while (!tentativa->terminou && std::chrono::steady_clock::now() < prazo) {
            if (wait || pumpEvents) {
                trava.unlock();
                if (pumpEvents)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                desistiu = wait && !wait(Restam());
                trava.lock();
                if (desistiu)
                    break;
                tentativa->fim.wait_for(trava, std::chrono::milliseconds(pumpEvents ? 20 : 50));
            } else {
                tentativa->fim.wait_until(trava, prazo);
            }
        }
        terminou = tentativa->terminou;
        if (!terminou) {
            // Under the helper's lock: it either has ended already or will
            // see that nobody waits for it.
            tentativa->abandonada = true;
            ++abandonadosNoDriver;
        }
    }
    // A helper that ended is joined; one still inside the driver is left
    // behind, owning the shared attempt and nothing of the caller's.
    if (terminou)
        ajudante.join();
    else
        ajudante.detach();
    if (desistiu)
        throw Stopped();  // whatever the helper got: the caller no longer wants it
    if (!terminou) {
        SourceErrorFacts f;
        f.kind = SourceErrorFacts::Kind::NoAnswer;
        f.loginTimeout = loginTimeout;
        throw SourceError(QStringLiteral("O servidor TELMORA não respondeu ao login em %1 segundos.").arg(loginTimeout),
                          f);
    }
    if (!tentativa->falha.isEmpty()) {
        SourceErrorFacts f = ClassifyLogin(tentativa->estados, tentativa->nativos);
        f.loginTimeout = loginTimeout;
        throw SourceError(tentativa->falha, f);
    }
}

bool SourceLoginAbandoned() { return abandonadosNoDriver > 0; }

}  // namespace platform
