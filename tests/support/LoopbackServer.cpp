#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

LoopbackServer::LoopbackServer(Handler handler)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on the loopback");
    port = ntohs(address.sin_port);
    if (!handler)
        return;
    acceptor_ = std::thread([this, handler] {
        while (!stop_) {
            pollfd p{socket_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0)
                continue;
            // Each answer goes out as soon as it is written, as database
            // servers send theirs: without this the last small packet of an
            // answer waits for the client's delayed acknowledgement.
            const int semAtraso = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &semAtraso, sizeof semAtraso);
            std::lock_guard lock(mutex_);
            clients_.emplace_back([this, handler, client] {
                handler(client, stop_);
                ::close(client);
            });
        }
    });
}

LoopbackServer::~LoopbackServer()
{
    stop_ = true;
    // The acceptor first: once it has ended, no thread is added to the list.
    if (acceptor_.joinable())
        acceptor_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& client : clients_)
        client.join();
    if (socket_ >= 0)
        ::close(socket_);
}

}  // namespace testsupport
