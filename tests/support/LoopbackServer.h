#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A TCP port on the loopback for servers that misbehave on purpose. With a
// handler, each connection is served by it on a thread of its own (told to
// stop through `stop`); without one, connections are accepted by the kernel
// and never answered. Everything stops and is joined with the object.
class LoopbackServer {
public:
    using Handler = std::function<void(int client, const std::atomic<bool>& stop)>;
    explicit LoopbackServer(Handler handler = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    int port = 0;

private:
    int socket_ = -1;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    // The connections' threads, added by the acceptor while the server
    // lives: read and written under mutex_ alone.
    std::vector<std::thread> clients_;
    std::mutex mutex_;
};

}  // namespace testsupport
