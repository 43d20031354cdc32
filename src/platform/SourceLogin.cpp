/*
 * Runs a trial login on a detached thread and waits for its outcome up to a deadline. Helper and
 * caller meet in one shared Tentativa, written and read under its mutex, and the caller turns a
 * failure or a timeout into a SourceError. The trial connection is closed again, so success leaves
 * nothing open.
 */
#include "platform/SourceLogin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/FbError.h"
#include "platform/SourceConnection.h"

namespace platform {
namespace {

// Seconds we keep waiting past the driver's own timeout, so that its message
// (wrong password, unknown server) still reaches the operator.
constexpr int kMargem = 3;

// Once set it stays set, even if the helper finishes later.
std::atomic<bool> abandonado{false};

struct Tentativa {
    std::mutex mutex;
    std::condition_variable fim;
    bool terminou = false;
    QString falha;
};

}  // namespace

void ProbeSourceLogin(const QString& connectionString, int loginTimeout, bool pumpEvents)
{
    // Shared with the helper, which may outlive this call.
    auto tentativa = std::make_shared<Tentativa>();
    std::thread([tentativa, connectionString, loginTimeout] {
        QString falha;
        try {
            // Created, used and destroyed on this thread, as Qt requires of a database connection.
            SourceConnection conexao;
            conexao.SetConnectionString(connectionString);
            conexao.SetLoginTimeout(loginTimeout);
            conexao.Open();
            conexao.Close();
        } catch (const std::exception& e) {
            falha = ErrorText(e);
        }
        std::lock_guard trava(tentativa->mutex);
        tentativa->falha = falha;
        tentativa->terminou = true;
        tentativa->fim.notify_all();
    }).detach();

    // With a login timeout of 15 the wait ends after 18 seconds.
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(loginTimeout + kMargem);
    std::unique_lock trava(tentativa->mutex);
    while (!tentativa->terminou && std::chrono::steady_clock::now() < prazo) {
        if (pumpEvents) {
            // Released while events run, or the helper would block when it comes to store its
            // outcome.
            trava.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            trava.lock();
            tentativa->fim.wait_for(trava, std::chrono::milliseconds(20));
        } else {
            tentativa->fim.wait_until(trava, prazo);
        }
    }
    // The flag decides, not the clock: a login that ends right at the deadline still counts.
    if (!tentativa->terminou) {
        abandonado = true;
        throw SourceError(
            QStringLiteral("O servidor TELMORA não respondeu ao login em %1 segundos.").arg(loginTimeout));
    }
    if (!tentativa->falha.isEmpty())
        throw SourceError(tentativa->falha);
}

bool SourceLoginAbandoned() { return abandonado; }

}  // namespace platform
