#pragma once
// Non-blocking IPv4 sockets in the shape of Winsock 1.1, over POSIX. Only
// what the networking code calls is here. The calls whose names POSIX also
// uses live in namespace winsock; the Winsock-only names are global, like
// the Windows types of WinTypes.h.
//
// Error numbers: WSAGetLastError() gives WSAEWOULDBLOCK for a call that
// would block or a connect that has started, WSAEMSGSIZE for an oversized
// datagram, and the system's errno value for everything else.

#include <cstdint>

#include "platform/win/WinTypes.h"

using SOCKET = std::intptr_t;
using u_long = unsigned long;

constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEMSGSIZE = 10040;

constexpr int SD_SEND = 1;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return static_cast<WORD>(low | (high << 8));
}
constexpr BYTE LOBYTE(WORD w) {
    return static_cast<BYTE>(w & 0xFF);
}
constexpr BYTE HIBYTE(WORD w) {
    return static_cast<BYTE>(w >> 8);
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
};

// Always succeeds and reports version 1.1: there is nothing to start.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
// The last socket error of the calling thread (see above).
int WSAGetLastError();

// Closes the handle.
int closesocket(SOCKET s);
// FIONBIO (argp non-zero: non-blocking) is the only command.
int ioctlsocket(SOCKET s, long cmd, u_long* argp);

namespace winsock {

constexpr int WS_AF_INET = 2;
constexpr int WS_SOCK_STREAM = 1;
constexpr int WS_SOCK_DGRAM = 2;
constexpr long WS_FIONBIO = 0x5421;
// Addresses in network byte order.
constexpr std::uint32_t WS_INADDR_ANY = 0x00000000u;
constexpr std::uint32_t WS_INADDR_NONE = 0xFFFFFFFFu;

// An IPv4 socket address: port and address in network byte order.
struct SOCKADDR_IN {
    std::uint16_t sin_family = WS_AF_INET;
    std::uint16_t sin_port = 0;
    std::uint32_t sin_addr = 0;
};

std::uint16_t htons(std::uint16_t v);
std::uint16_t ntohs(std::uint16_t v);
std::uint32_t htonl(std::uint32_t v);

// A socket that is closed on exec.
SOCKET socket(int af, int type, int protocol);
int connect(SOCKET s, const SOCKADDR_IN& address);
int bind(SOCKET s, const SOCKADDR_IN& address);
int listen(SOCKET s, int backlog);
// A connected socket, or INVALID_SOCKET.
SOCKET accept(SOCKET s);
// The local address a socket is bound to.
int getsockname(SOCKET s, SOCKADDR_IN& address);
// Never raises SIGPIPE; an interrupted call is repeated.
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* data, int length, int flags);
int shutdown(SOCKET s, int how);

// A dotted IPv4 address in network order, or WS_INADDR_NONE (also for
// names and for "255.255.255.255", as Winsock does).
std::uint32_t inet_addr(const char* text);
// The first IPv4 address of a host name; false when it cannot be resolved.
bool gethostbyname(const char* name, std::uint32_t& address);

// select() on one socket. POLL_WRITE waits for writability (and a finished
// connect): 1 writable, 2 when the socket has an error or hang-up (a
// refused connect shows here, never as writable). POLL_READ waits for data,
// the end of the stream or an error, all of which recv then reports: 1.
// 0 when the time ran out, SOCKET_ERROR on failure.
enum PollFor { POLL_WRITE, POLL_READ };
int select(SOCKET s, PollFor what, int timeoutMs);

// Milliseconds on a monotonic clock, for deadlines.
std::int64_t monotonicMs();

}  // namespace winsock
