/*
 * Opens one datagram handle in three steps: create, make non-blocking, bind. init() runs them in
 * this order and, when a step fails, leaves mySocket at INVALID_SOCKET, so isOpen() does not
 * report a half-prepared socket. bind() relies on the handle that init() has just made.
 */
#include "net/UdpSocket.h"

#include "core/Log.h"
#include "net/Utils.h"

namespace net {

namespace {

constexpr std::uint32_t LOOPBACK = 0x7F000001u;  // 127.0.0.1, host order

}  // namespace

UdpSocket::~UdpSocket() {
    if (mySocket != INVALID_SOCKET) {
        closesocket(mySocket);
    }
}

bool UdpSocket::init() {
    // A repeated init() gives up the old handle first; otherwise it would leak when mySocket is
    // overwritten.
    if (mySocket != INVALID_SOCKET) {
        closesocket(mySocket);
    }
    mySocket = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_DGRAM, 0);
    if (mySocket == INVALID_SOCKET) {
        utils::echoWSAError("net::UdpSocket::init", "socket()");
        return false;
    }
    u_long nonBlocking = 1;
    if (ioctlsocket(mySocket, winsock::WS_FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        utils::echoWSAError("net::UdpSocket::init", "ioctlsocket()");
        closesocket(mySocket);
        mySocket = INVALID_SOCKET;
        return false;
    }
    if (!bind()) {
        closesocket(mySocket);
        mySocket = INVALID_SOCKET;
        return false;
    }
    return true;
}

bool UdpSocket::bind() {
    winsock::SOCKADDR_IN address;
    address.sin_family = winsock::WS_AF_INET;
    address.sin_port = winsock::htons(PORT);
    // The address record takes port and address in network byte order, hence htons and htonl.
    address.sin_addr = winsock::htonl(LOOPBACK);
    if (winsock::bind(mySocket, address) == SOCKET_ERROR) {
        utils::echoWSAError("net::UdpSocket::bind", "bind()");
        return false;
    }
    core::logMessage("%s(): bound to %d", "net::UdpSocket::bind", static_cast<int>(PORT));
    return true;
}

}  // namespace net
