#pragma once
// A one-connection HTTP server on 127.0.0.1 and an ephemeral port, run on
// its own thread: it reads one request (headers and Content-Length body plus
// the client's trailing CR LF), then sends the answer and closes; or, with
// silent set, holds the connection open without answering until it is
// destroyed.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/net/Winsock.h"

namespace nettest {

class LoopbackServer {
public:
    LoopbackServer(std::string answer, bool silent = false, int connections = 1);
    ~LoopbackServer();

    std::uint16_t port() const { return myPort; }
    // The requests received so far, in order (call after the client is done).
    std::string request(int i = 0) const;
    int requestCount() const;
    std::string url() const;

private:
    void _run();

    std::string myAnswer;
    bool mySilent;
    int myConnections;
    SOCKET myListen = INVALID_SOCKET;
    std::uint16_t myPort = 0;
    std::string myRequests[4];
    std::atomic<int> myCount{0};
    std::atomic<bool> myStop{false};
    std::thread myThread;
};

// A loopback port that nothing listens on.
std::uint16_t closedPort();

}  // namespace nettest
