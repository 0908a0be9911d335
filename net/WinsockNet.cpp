/*
 * Brackets the use of sockets: create() starts the library, and destroy() stops it only if
 * locWinsockStarted says so.
 */
#include "net/WinsockNet.h"

#include "core/Log.h"
#include "platform/net/Winsock.h"

namespace net {

bool locWinsockStarted = false;

namespace winsocknet {

bool create() {
    const char* const name = "net::winsocknet::create";
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        core::logMessage("%s(): %s", name, "WSAStartup failure, no usable WinSock DLL available");
        return false;
    }
    core::logMessage("%s(): %s", name, "WSAStartup ok");
    // WSAStartup may succeed with another version than the one asked for. Its success still has to
    // be paired with WSACleanup.
    if (LOBYTE(data.wVersion) != 1 || HIBYTE(data.wVersion) != 1) {
        core::logMessage("%s(): %s", name, "DLL confirmation failure, no usable WinSockDLL available");
        WSACleanup();
        return false;
    }
    locWinsockStarted = true;
    return true;
}

void destroy() {
    // Makes a second destroy(), or one after a failed create(), do nothing.
    if (locWinsockStarted) {
        WSACleanup();
        locWinsockStarted = false;
    }
}

}  // namespace winsocknet
}  // namespace net
