#include "platform/SourceLogin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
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
    std::thread ajudante([tentativa, connectionString, loginTimeout] {
        QString falha;
        try {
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
    });
    // A helper that ended is joined: Qt takes the helper for a thread of its
    // own once the driver's objects are made on it, and tears that down as
    // the thread ends, after the result above is handed over. Unjoined, that
    // teardown would run alongside whatever this thread does next with Qt.
    // Only a helper still inside the driver is left behind.
    bool terminou = false;
    struct Desfecho {
        std::thread& ajudante;
        const bool& terminou;
        ~Desfecho()
        {
            if (terminou)
                ajudante.join();
            else
                ajudante.detach();
        }
    };

    // Counted in 64 bits: a timeout near the largest int must not wrap
    // round to a deadline already past.
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(loginTimeout, 0)) +
                       std::chrono::seconds(kMargem);
    {
        const Desfecho desfecho{ajudante, terminou};
        std::unique_lock trava(tentativa->mutex);
        while (!tentativa->terminou && std::chrono::steady_clock::now() < prazo) {
            if (pumpEvents) {
                trava.unlock();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                trava.lock();
                tentativa->fim.wait_for(trava, std::chrono::milliseconds(20));
            } else {
                tentativa->fim.wait_until(trava, prazo);
            }
        }
        terminou = tentativa->terminou;
    }
    if (!terminou) {
        abandonado = true;
        throw SourceError(
            QStringLiteral("O servidor TELMORA não respondeu ao login em %1 segundos.").arg(loginTimeout));
    }
    if (!tentativa->falha.isEmpty())
        throw SourceError(tentativa->falha);
}

bool SourceLoginAbandoned() { return abandonado; }

}  // namespace platform
