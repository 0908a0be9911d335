/*
 * Owns one stream handle and hides the would-block results of non-blocking calls from its callers.
 * init() must succeed before connect(), and data can flow once poll() reports the socket ready.
 * sendBuffer() calls poll() itself when the socket is full, while recvBuffer() leaves the waiting
 * to the caller. INVALID_SOCKET stands for "no handle", which makes close() harmless to repeat.
 */
#include "net/TcpSocket.h"

#include "net/Utils.h"

namespace net {

TcpSocket::~TcpSocket() {
    close();
}

bool TcpSocket::init() {
    close();
    mySocket = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_STREAM, 0);
    if (mySocket == INVALID_SOCKET) {
        utils::echoWSAError("net::TcpSocket::init", "socket()");
        return false;
    }
    u_long nonBlocking = 1;
    if (ioctlsocket(mySocket, winsock::WS_FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        utils::echoWSAError("net::TcpSocket::init", "ioctlsocket()");
        closesocket(mySocket);
        mySocket = INVALID_SOCKET;
        return false;
    }
    return true;
}

bool TcpSocket::connect(const winsock::SOCKADDR_IN& address) {
    if (mySocket == INVALID_SOCKET) {
        return false;
    }
    if (winsock::connect(mySocket, address) == SOCKET_ERROR) {
        // A non-blocking connect normally reports WSAEWOULDBLOCK, so this counts as success; the
        // outcome is seen later through poll().
        return utils::echoWSAError("net::TcpSocket::connect", "connect()") == WSAEWOULDBLOCK;
    }
    return true;
}

bool TcpSocket::sendBuffer(const char* data, std::uint32_t length, std::int64_t deadlineMs) {
    if (mySocket == INVALID_SOCKET) {
        return false;
    }
    std::uint32_t done = 0;
    while (done < length) {
        // send() may take only a part: of 1000 bytes it may accept 600, and the next pass offers
        // the remaining 400 from data + 600.
        const int n = winsock::send(mySocket, data + done, static_cast<int>(length - done), 0);
        if (n >= 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (utils::echoWSAError("net::TcpSocket::sendBuffer", "send()") != WSAEWOULDBLOCK) {
            return false;
        }
        // Full: wait for room instead of spinning, within the deadline.
        const std::int64_t left = deadlineMs - winsock::monotonicMs();
        // A timeout (0) is not handled here: send() is tried once more, and if the socket is still
        // full the time left is no longer positive.
        if (left <= 0 || poll(false, static_cast<int>(left)) == 2) {
            return false;
        }
    }
    return true;
}

int TcpSocket::recvBuffer(char* data, std::uint32_t length) {
    if (mySocket == INVALID_SOCKET || length == 0) {
        return RECV_CLOSED;
    }
    const int n = winsock::recv(mySocket, data, static_cast<int>(length), 0);
    if (n == SOCKET_ERROR) {
        return utils::echoWSAError("net::TcpSocket::recvBuffer", "recv()") == WSAEWOULDBLOCK ? RECV_WOULDBLOCK
                                                                                             : RECV_CLOSED;
    }
    // A result of 0 is the peer's orderly close and equals RECV_CLOSED, so n needs no translation.
    return n;
}

int TcpSocket::poll(bool forReading, int timeoutMs) {
    if (mySocket == INVALID_SOCKET) {
        return 2;
    }
    const int r = winsock::select(mySocket, forReading ? winsock::POLL_READ : winsock::POLL_WRITE, timeoutMs);
    return r == SOCKET_ERROR ? 2 : r;
}

void TcpSocket::close() {
    if (mySocket == INVALID_SOCKET) {
        return;
    }
    // Order matters: the end of sending is announced first, then waiting input is read away,
    // because closing with unread data can reset the connection. At most 128 * 512 = 65536 bytes
    // are drained.
    winsock::shutdown(mySocket, SD_SEND);
    // The socket never blocks; the cap keeps a peer that goes on sending
    // from holding the close.
    char drain[512];
    for (int i = 0; i < 128 && winsock::recv(mySocket, drain, sizeof drain, 0) > 0; ++i) {
    }
    closesocket(mySocket);
    mySocket = INVALID_SOCKET;
}

}  // namespace net
