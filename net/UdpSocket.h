#pragma once
// One non-blocking UDP socket bound to the local link's port.

#include <cstdint>

#include "platform/net/Winsock.h"

namespace net {

class UdpSocket {
public:
    // The local link's own port.
    static constexpr std::uint16_t PORT = 4950;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // A non-blocking datagram socket bound with bind(); false (logged) on
    // failure, and then no handle is kept.
    bool init();
    // Binds to 127.0.0.1:PORT: the peer is on the same machine, so nothing
    // outside it can reach the socket.
    bool bind();

    bool isOpen() const { return mySocket != INVALID_SOCKET; }

    SOCKET mySocket = INVALID_SOCKET;
};

}  // namespace net
