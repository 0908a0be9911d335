/*
 * Sets up a UDP link to a peer on this machine, keeping its address, a port number drawn from
 * random and clock values, and an owned socket.
 */
#include "srv/Input.h"

#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "net/UdpSocket.h"

namespace dwek::srv {

Input::~Input() {
    delete mySocket;
}

bool Input::connect(float now) {
    myPeer.sin_family = winsock::WS_AF_INET;
    myPeer.sin_port = winsock::htons(PEER_PORT);
    myPeer.sin_addr = winsock::inet_addr("localhost");
    // inet_addr parses only numeric addresses, so a host name goes on to the lookup.
    if (myPeer.sin_addr == winsock::WS_INADDR_NONE) {
        std::uint32_t address = winsock::WS_INADDR_NONE;
        if (winsock::gethostbyname("localhost", address)) {
            myPeer.sin_addr = address;
        }
    }
    // Must come before the new socket is made, since reset deletes mySocket.
    reset(now);
    mySocket = new net::UdpSocket;
    if (!mySocket->init()) {
        delete mySocket;
        mySocket = nullptr;
    }
    return mySocket != nullptr;
}

void Input::reset(float now) {
    delete mySocket;
    mySocket = nullptr;
    myAppPort = generateAppPort(now);
    for (std::uint32_t& counter : myCounters) {
        counter = 0;
    }
}

std::uint16_t Input::generateAppPort(float seconds) {
    const int r = myRand != nullptr ? myRand() : std::rand();
    // In 64 bits: the milliseconds pass the int range after about 25 days.
    const float scaled = seconds * 1000.0f;
    // NaN and values too large for long long count as 0, as converting them would be undefined.
    const long long ms = std::fabs(scaled) < 9.0e18f ? static_cast<long long>(scaled) : 0;
    // With r = 30000 and 60 seconds: (30000 + 60000) % 65536 = 24464.
    const long long p = (r % 65536 + ms) % 65536;
    core::logMessage("%s(): generated %d", "dwek::srv::Input::generateAppPort", static_cast<int>(p));
    return static_cast<std::uint16_t>(p);
}

}  // namespace dwek::srv
