/*
 * Logs the last socket error and returns it, so that callers can tell "try again later" from a
 * real failure.
 */
#include "net/Utils.h"

#include "core/Log.h"
#include "platform/net/Winsock.h"

namespace net::utils {

int echoWSAError(const char* function, const char* call) {
    // Read before any logging, since other calls may change the last error.
    const int error = WSAGetLastError();
    if (error == WSAEMSGSIZE) {
        core::logMessage("%s(): %s: got WSAEMSGSIZE while calling: %s, check max message size",
                         "net::utils::echoWSAError", function, call);
    } else if (error != WSAEWOULDBLOCK) {
        core::logMessage("%s(): %s: %d while calling: %s", "net::utils::echoWSAError", function, error, call);
    }
    return error;
}

}  // namespace net::utils
