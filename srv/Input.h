#pragma once
// The local link: the client end of a UDP connection to a companion process
// on the same machine. Only its set-up and teardown exist; nothing is sent
// or received.

#include <cstdint>

#include "platform/net/Winsock.h"

namespace net {
class UdpSocket;
}

namespace dwek::srv {

class Input {
public:
    // The companion's port on this machine.
    static constexpr std::uint16_t PEER_PORT = 4949;

    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Resolves the peer, resets the link (now: GUI seconds) and opens a
    // socket bound to port 4950. True when the link has a socket.
    bool connect(float now);
    // Closes the socket, picks a new application port and zeroes the counters.
    void reset(float now);
    // (rand() mod 65536 + milliseconds of seconds) mod 65536, logged.
    std::uint16_t generateAppPort(float seconds);

    winsock::SOCKADDR_IN myPeer;
    net::UdpSocket* mySocket = nullptr;
    std::uint16_t myAppPort = 0;
    std::uint32_t myCounters[5] = {0, 0, 0, 0, 0};
    // The random source of generateAppPort (the C library's by default).
    int (*myRand)() = nullptr;
};

}  // namespace dwek::srv
