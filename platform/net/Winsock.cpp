/*
 * Answers Winsock-style calls with POSIX sockets. A SOCKET holds the file descriptor itself, and
 * addresses are copied field by field between the two structures. Failed socket calls go through
 * fail, which translates errno into the per-thread value that WSAGetLastError returns. A
 * non-blocking connect is started with connect and its outcome is then learned from select.
 */
#include "platform/net/Winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// Successful calls do not clear this, so it means something only straight after a failure on the
// same thread.
thread_local int locLastError = 0;

// Records errno in Winsock terms and gives SOCKET_ERROR.
int fail() {
    const int e = errno;
    // EINPROGRESS is included because Winsock reports a non-blocking connect under way as
    // WSAEWOULDBLOCK. Codes other than these and EMSGSIZE stay raw errno values.
    if (e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS) {
        locLastError = WSAEWOULDBLOCK;
    } else if (e == EMSGSIZE) {
        locLastError = WSAEMSGSIZE;
    } else {
        locLastError = e;
    }
    return SOCKET_ERROR;
}

// Port and address are copied without swapping, so they must already be in network byte order.
sockaddr_in toPosix(const winsock::SOCKADDR_IN& a) {
    sockaddr_in out;
    std::memset(&out, 0, sizeof out);
    out.sin_family = static_cast<sa_family_t>(a.sin_family);
    out.sin_port = a.sin_port;
    out.sin_addr.s_addr = a.sin_addr;
    return out;
}

int fd(SOCKET s) {
    return static_cast<int>(s);
}

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
    if (data != nullptr) {
        data->wVersion = versionRequested;
        data->wHighVersion = MAKEWORD(1, 1);
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    return locLastError;
}

int closesocket(SOCKET s) {
    if (::close(fd(s)) != 0) {
        return fail();
    }
    return 0;
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    if (cmd != winsock::WS_FIONBIO || argp == nullptr) {
        // Set by hand because no system call has failed here and fail reads errno.
        errno = EINVAL;
        return fail();
    }
    const int flags = ::fcntl(fd(s), F_GETFL, 0);
    if (flags < 0) {
        return fail();
    }
    // Only O_NONBLOCK changes; the descriptor's other status flags are written back as they were.
    const int wanted = *argp != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(fd(s), F_SETFL, wanted) != 0) {
        return fail();
    }
    return 0;
}

namespace winsock {

// In parentheses: the C library may define these names as macros.
std::uint16_t(htons)(std::uint16_t v) {
    return (::htons)(v);
}
std::uint16_t(ntohs)(std::uint16_t v) {
    return (::ntohs)(v);
}
std::uint32_t(htonl)(std::uint32_t v) {
    return (::htonl)(v);
}

SOCKET socket(int af, int type, int protocol) {
    // Close-on-exec keeps the descriptor from leaking into programs this process starts.
    const int s = ::socket(af, type | SOCK_CLOEXEC, protocol);
    if (s < 0) {
        fail();
        return INVALID_SOCKET;
    }
    return s;
}

int connect(SOCKET s, const SOCKADDR_IN& address) {
    const sockaddr_in a = toPosix(address);
    if (::connect(fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        // An interrupted non-blocking connect goes on in the background.
        if (errno == EINTR) {
            // fail then records WSAEWOULDBLOCK, so the caller goes on to wait for the connect
            // instead of giving up.
            errno = EINPROGRESS;
        }
        return fail();
    }
    return 0;
}

int bind(SOCKET s, const SOCKADDR_IN& address) {
    const sockaddr_in a = toPosix(address);
    if (::bind(fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        return fail();
    }
    return 0;
}

int listen(SOCKET s, int backlog) {
    if (::listen(fd(s), backlog) != 0) {
        return fail();
    }
    return 0;
}

SOCKET accept(SOCKET s) {
    int c;
    do {
        // On Linux an accepted socket inherits neither close-on-exec nor non-blocking mode from
        // the listener. The first is requested here; the second needs ioctlsocket on the new
        // socket.
        c = ::accept4(fd(s), nullptr, nullptr, SOCK_CLOEXEC);
    } while (c < 0 && errno == EINTR);
    if (c < 0) {
        fail();
        return INVALID_SOCKET;
    }
    return c;
}

// After a bind to port 0, this is how to learn the port the system chose.
int getsockname(SOCKET s, SOCKADDR_IN& address) {
    sockaddr_in a;
    socklen_t size = sizeof a;
    if (::getsockname(fd(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        return fail();
    }
    address.sin_family = a.sin_family;
    address.sin_port = a.sin_port;
    address.sin_addr = a.sin_addr.s_addr;
    return 0;
}

int send(SOCKET s, const char* data, int length, int flags) {
    ssize_t n;
    do {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
        // process by default. The count returned can be less than length, and the rest is for the
        // caller to send.
        n = ::send(fd(s), data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return fail();
    }
    return static_cast<int>(n);
}

// On a stream socket, 0 for a non-zero length means the peer has finished sending.
int recv(SOCKET s, char* data, int length, int flags) {
    ssize_t n;
    do {
        n = ::recv(fd(s), data, static_cast<size_t>(length), flags);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return fail();
    }
    return static_cast<int>(n);
}

int shutdown(SOCKET s, int how) {
    const int posixHow = how == SD_SEND ? SHUT_WR : how == 0 ? SHUT_RD : SHUT_RDWR;
    if (::shutdown(fd(s), posixHow) != 0) {
        return fail();
    }
    return 0;
}

// inet_pton takes only the full four-part form, so "10.1" is refused. A refusal does not touch the
// last error.
std::uint32_t inet_addr(const char* text) {
    in_addr a;
    if (text == nullptr || ::inet_pton(AF_INET, text, &a) != 1) {
        return WS_INADDR_NONE;
    }
    return a.s_addr;
}

// Gives the first IPv4 address found. On failure address is left alone, and a failed lookup is
// recorded as EHOSTUNREACH whatever the resolver's reason.
bool gethostbyname(const char* name, std::uint32_t& address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (name == nullptr || ::getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) {
        locLastError = EHOSTUNREACH;
        return false;
    }
    bool found = false;
    for (const addrinfo* p = result; p != nullptr; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

// Returns 0 for nothing yet, 1 for ready, 2 for a failed connect or broken socket when waiting to
// write, and SOCKET_ERROR when a system call fails.
int select(SOCKET s, PollFor what, int timeoutMs) {
    pollfd p;
    p.fd = fd(s);
    p.events = what == POLL_WRITE ? POLLOUT : POLLIN;
    p.revents = 0;
    // A negative timeout would make poll wait forever, so it becomes an immediate check.
    const int n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (n < 0) {
        // An interrupted wait looks like a timeout, so 0 can come back before timeoutMs has
        // passed.
        if (errno == EINTR) {
            return 0;
        }
        return fail();
    }
    if (n == 0) {
        return 0;
    }
    // Waiting to read, anything (data, end of stream, reset) is for recv to
    // report.
    if (what == POLL_READ) {
        return 1;
    }
    // A refused connect: Linux reports the socket as writable with a pending
    // error, Winsock as an exception.
    int pending = 0;
    socklen_t size = sizeof pending;
    // Reading SO_ERROR also clears it, so the value is kept in locLastError below for the caller.
    if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
        return fail();
    }
    if (pending != 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        locLastError = pending;
        return 2;
    }
    return 1;
}

std::int64_t monotonicMs() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // 5 s and 250000000 ns give 5250. The starting point is arbitrary, so only differences between
    // two readings are meaningful.
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace winsock
