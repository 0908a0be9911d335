/*
 * Runs one form POST over a non-blocking socket and collects the raw answer, headers included.
 * request() checks the URL, starts the connection and stores what is to be sent; _sendRequest()
 * then writes it and sets mySent, and each _receive() adds one piece to myResponse. A null
 * mySocket means the exchange is over, well or badly, so callers must look at the return values
 * too. Cookies taken from an answer stay in the object and go out with its next request.
 */
#include "net/Http11Request.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/String.h"
#include "net/TcpSocket.h"
#include "platform/net/Winsock.h"

namespace net {

// Indexed by myMethod, so the order must stay that of the Method enum.
const char* const Http11Request::METHODS[3] = {"HEAD", "GET", "POST"};

namespace {

const char* const COOKIE_HEADER = "Set-Cookie: ";

// Splits "host[:port]" into the name and the port (80 when none); false for
// an empty name or a port that is not 1 to 65535.
bool splitHostPort(const char* hostPort, core::String& name, std::uint16_t& port) {
    const char* colon = std::strchr(hostPort, ':');
    port = 80;
    if (colon == nullptr) {
        name.assign(hostPort);
        return !name.isEmpty();
    }
    name.assign(hostPort, static_cast<std::size_t>(colon - hostPort));
    char* end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    // "host:" stops strtol at once (end == colon + 1) and "host:80x" leaves *end at 'x'. A number
    // too large for long comes back as the limit of long, which the range test refuses.
    if (name.isEmpty() || end == colon + 1 || *end != '\0' || value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

Http11Request::Http11Request() {
    std::memset(myCookies, 0, sizeof myCookies);
}

Http11Request::~Http11Request() {
    dropSocket();
    myResponse.clear();
    myUrl.clear();
    myBody.clear();
}

void Http11Request::dropSocket() {
    delete mySocket;  // closes it
    mySocket = nullptr;
    // Back to "not sent", so that exchange() waits for a new connection to become writable before
    // anything else.
    mySent = 0;
}

const char* Http11Request::_hostFromUrl(const char* url) {
    static core::String locHost;
    static const char PREFIX[] = "http://";
    if (url == nullptr || std::strncmp(url, PREFIX, sizeof PREFIX - 1) != 0) {
        return nullptr;
    }
    const char* start = url + sizeof PREFIX - 1;
    const char* slash = std::strchr(start, '/');
    if (slash == nullptr || slash == start) {
        return nullptr;
    }
    locHost.assign(start, static_cast<std::size_t>(slash - start));
    return locHost.text();
}

bool Http11Request::request(const char* url, const char* body) {
    const char* const name = "net::Http11Request::request";
    const char* host = _hostFromUrl(url);
    dropSocket();
    // Only the length and the first byte are reset, the buffer itself is kept. Without this the
    // text of an earlier answer would still be there after a failed request.
    myResponse.myLength = 0;
    myCut = false;
    if (myResponse.myData != nullptr) {
        myResponse.myData[0] = '\0';
    }
    core::String hostName;
    std::uint16_t port = 80;
    if (host == nullptr || !splitHostPort(host, hostName, port)) {
        core::logMessage("%s(): %s", name, "failed to extract host from request url");
        return false;
    }
    mySocket = new TcpSocket;
    if (!mySocket->init()) {
        dropSocket();
        core::logMessage("%s(): %s", name, "failed to create socket");
        return false;
    }
    winsock::SOCKADDR_IN address;
    address.sin_family = winsock::WS_AF_INET;
    address.sin_port = winsock::htons(port);
    address.sin_addr = winsock::inet_addr(hostName.text());
    // A name that does not resolve is never "connected" to 255.255.255.255.
    bool resolved =
        address.sin_addr != winsock::WS_INADDR_NONE || winsock::gethostbyname(hostName.text(), address.sin_addr);
    // True from connect() may only mean that the connection is under way. The caller has to wait
    // until the socket is writable before it calls _sendRequest().
    if (!resolved || !mySocket->connect(address)) {
        core::logMessage("%s(): failed to connect to %s", name, myHideHost ? "the endpoint" : hostName.text());
        dropSocket();
        return false;
    }
    // Set only once the connection has started: after a failed request() the method, URL and body
    // of the previous one are still stored.
    myMethod = POST;
    myUrl.assign(url);
    myBody.assign(body);
    return true;
}

void Http11Request::_cookieLines(core::CharBuffer& out) const {
    out.clear();
    for (std::uint32_t i = 0; i < myCookieCount; ++i) {
        out.append("Cookie: ");
        out.append(myCookies[i]);
        out.append("\r\n");
    }
}

const char* Http11Request::_contentHeaders() const {
    static char locHeaders[128];
    if (myMethod != POST) {
        locHeaders[0] = '\0';
    } else {
        // The fixed text takes 67 characters and the number at most 11, so the 128 bytes are never
        // filled.
        std::snprintf(locHeaders, sizeof locHeaders,
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n",
                      static_cast<int>(myBody.length()));
    }
    return locHeaders;
}

int Http11Request::_sendRequest() {
    const char* host = _hostFromUrl(myUrl.text());
    core::CharBuffer text;
    text.append(METHODS[myMethod]);
    text.append(" ");
    text.append(myUrl.text());
    text.append(" HTTP/1.1\r\nHost: ");
    text.append(host != nullptr ? host : "");
    text.append("\r\n");
    core::CharBuffer cookies;
    _cookieLines(cookies);
    text.append(cookies.text());
    text.append(_contentHeaders());
    // "Connection: close" is what ends the exchange: _receive() does not read a length from the
    // answer and knows its end only by the closed stream. The empty line separates the headers
    // from the body.
    text.append("Connection: close\r\nAccept: text/*\r\n\r\n");
    text.append(myBody.text());
    text.append("\r\n");
    const std::int64_t deadline = myDeadlineMs != 0 ? myDeadlineMs : winsock::monotonicMs() + 1000;
    if (mySocket == nullptr || !mySocket->sendBuffer(text.text(), text.length(), deadline)) {
        core::logMessage("%s(): %s", "net::Http11Request::_sendRequest", "failed to send");
        dropSocket();
        return 2;
    }
    mySent = 1;
    return 1;
}

// Makes at most one receive per call. An early return means that more may come and the socket
// stays; falling through to the end means that the answer is over.
void Http11Request::_receive() {
    myResponse._assertBuffer();
    if (mySocket != nullptr && mySocket->isOpen() && myResponse.myData != nullptr) {
        const std::uint32_t space = myResponse.freeSpace();
        if (space == 0) {
            // The largest buffer is full: the rest of the answer is dropped.
            myCut = true;
            core::logMessage("%s(): answer longer than %u bytes, the rest is dropped", "net::Http11Request::_receive",
                             static_cast<unsigned>(myResponse.myLength));
        } else {
            // The bytes go straight behind those already held, and _received() is then told how
            // many arrived.
            const int n = mySocket->recvBuffer(myResponse.myData + myResponse.myLength, space);
            if (n == TcpSocket::RECV_WOULDBLOCK) {
                return;
            }
            if (n > 0) {
                myResponse._received(static_cast<std::uint32_t>(n));
                return;
            }
        }
    }
    // Closed, failed or full: the answer is complete.
    _parseCookies();
    dropSocket();
}

void Http11Request::_parseCookies() {
    const char* text = myResponse.text();
    const std::size_t headerLength = std::strlen(COOKIE_HEADER);
    const char* found = std::strstr(text, COOKIE_HEADER);
    if (found == nullptr) {
        return;
    }
    // Reset only when the answer sets a cookie: an answer without one keeps the old cookies, any
    // other replaces the whole set.
    myCookieCount = 0;
    while (found != nullptr && myCookieCount < MAX_COOKIES) {
        const char* value = found + headerLength;
        const char* semicolon = std::strchr(value, ';');
        const char* next = value;
        if (semicolon != nullptr) {
            const auto length = static_cast<std::size_t>(semicolon - value);
            // Strictly less, to leave room for the terminator: 1023 characters fit, and a longer
            // value is skipped without using up a slot. "Set-Cookie: id=42; path=/" stores
            // "id=42".
            if (length < COOKIE_SIZE) {
                std::memcpy(myCookies[myCookieCount], value, length);
                myCookies[myCookieCount][length] = '\0';
                ++myCookieCount;
            }
            next = semicolon + 1;
        }
        // The search goes on behind the header just handled, so every pass moves forward and the
        // loop ends.
        found = std::strstr(next, COOKIE_HEADER);
    }
}

}  // namespace net
