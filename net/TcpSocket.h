#pragma once
// One non-blocking TCP socket.

#include <cstdint>

#include "platform/net/Winsock.h"

namespace net {

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A non-blocking stream socket; false (logged) on failure.
    bool init();
    // Starts the connection; a connect still in progress counts as started.
    bool connect(const winsock::SOCKADDR_IN& address);
    // Sends every byte. Waits for room while the socket is full, but never
    // past deadlineMs (winsock::monotonicMs). False (logged) on an error or
    // when the time ran out.
    bool sendBuffer(const char* data, std::uint32_t length, std::int64_t deadlineMs);
    // One receive into data (at most length bytes).
    enum RecvResult { RECV_WOULDBLOCK = -1, RECV_CLOSED = 0 };
    // Bytes received (> 0), RECV_WOULDBLOCK when nothing has arrived yet,
    // RECV_CLOSED when the peer closed the stream or on an error (logged).
    int recvBuffer(char* data, std::uint32_t length);
    // Waits up to timeoutMs until the socket is writable (or, with
    // forReading, readable): 1 ready, 2 error (a refused connect too), 0 not
    // yet.
    int poll(bool forReading, int timeoutMs);
    // Ends sending, drains what is waiting and closes the handle.
    void close();

    bool isOpen() const { return mySocket != INVALID_SOCKET; }

    SOCKET mySocket = INVALID_SOCKET;
};

}  // namespace net
