#pragma once
// A TCP relay on the loopback that holds every packet a fixed time each way,
// as a shop's network between the back-office PC and the server does: each
// connection it accepts is joined to the port given, and what either side
// sends reaches the other that many milliseconds after it was read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace bench {

class ReleAtrasado {
public:
    ReleAtrasado(int portaDestino, int atrasoMs)
        : servidor_([portaDestino, atrasoMs](int cliente, const std::atomic<bool>& parar) {
              Liga(cliente, portaDestino, std::chrono::milliseconds(atrasoMs), parar);
          })
    {
    }
    int Porta() const { return servidor_.port; }

private:
    using Relogio = std::chrono::steady_clock;

    // One direction: read as it comes, written when its time has come.
    struct Sentido {
        std::mutex mutex;
        std::condition_variable pronto;
        std::deque<std::pair<Relogio::time_point, std::vector<char>>> fila;
        bool fim = false;
    };

    static void SemAtrasoDeNagle(int s)
    {
        int um = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    }

    static void Le(int de, Sentido& s, Relogio::duration atraso, const std::atomic<bool>& parar)
    {
        std::vector<char> bloco(64 * 1024);
        while (!parar) {
            pollfd p{de, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = read(de, bloco.data(), bloco.size());
            if (n <= 0)
                break;
            std::lock_guard trava(s.mutex);
            s.fila.emplace_back(Relogio::now() + atraso, std::vector<char>(bloco.begin(), bloco.begin() + n));
            s.pronto.notify_one();
        }
        std::lock_guard trava(s.mutex);
        s.fim = true;
        s.pronto.notify_one();
    }

    static void Escreve(int para, Sentido& s, const std::atomic<bool>& parar)
    {
        for (;;) {
            std::unique_lock trava(s.mutex);
            s.pronto.wait_for(trava, std::chrono::milliseconds(100), [&] { return s.fim || !s.fila.empty(); });
            if (s.fila.empty()) {
                if (s.fim || parar)
                    break;
                continue;
            }
            auto [quando, dados] = std::move(s.fila.front());
            s.fila.pop_front();
            trava.unlock();
            std::this_thread::sleep_until(quando);
            for (std::size_t feito = 0; feito < dados.size();) {
                const ssize_t n = write(para, dados.data() + feito, dados.size() - feito);
                if (n <= 0)
                    return;
                feito += static_cast<std::size_t>(n);
            }
        }
        shutdown(para, SHUT_WR);
    }

    static void Liga(int cliente, int portaDestino, Relogio::duration atraso, const std::atomic<bool>& parar)
    {
        const int destino = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(static_cast<uint16_t>(portaDestino));
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(destino, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
            close(destino);
            return;
        }
        SemAtrasoDeNagle(cliente);
        SemAtrasoDeNagle(destino);
        Sentido ida, volta;
        std::thread t1([&] { Le(cliente, ida, atraso, parar); });
        std::thread t2([&] { Escreve(destino, ida, parar); });
        std::thread t3([&] { Le(destino, volta, atraso, parar); });
        Escreve(cliente, volta, parar);
        t1.join();
        t2.join();
        t3.join();
        close(destino);  // the client's socket is closed by the server that handed it over
    }

    testsupport::LoopbackServer servidor_;
};

}  // namespace bench
