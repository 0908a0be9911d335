#pragma once
// One HTTP/1.1 request over a non-blocking TCP socket, and its answer.
// The caller drives the exchange: request() connects, then, as the socket
// becomes ready, _sendRequest() writes the request and _receive() collects
// the answer until the server closes the connection.

#include <cstdint>

#include "core/CharBuffer.h"
#include "net/GrowingCharBuffer.h"

namespace net {

class TcpSocket;

class Http11Request {
public:
    enum Method : std::uint32_t { HEAD, GET, POST };
    static const char* const METHODS[3];

    static constexpr std::uint32_t MAX_COOKIES = 8;
    static constexpr std::uint32_t COOKIE_SIZE = 1024;

    Http11Request();
    ~Http11Request();
    Http11Request(const Http11Request&) = delete;
    Http11Request& operator=(const Http11Request&) = delete;

    // Opens the connection for a POST of body (null: empty) to url
    // ("http://host[:port]/path"). False (logged) when the URL has no host,
    // the host cannot be resolved or the connect fails at once.
    bool request(const char* url, const char* body);

    // Closes and deletes the socket; the sent flag is cleared.
    void dropSocket();

    // Steps of the exchange, driven by the caller.
    // Writes the whole request: 1 sent, 2 failed (logged, socket dropped).
    int _sendRequest();
    // One receive; on the end of the stream (or an error) the cookies are
    // taken and the socket is dropped.
    void _receive();
    void _parseCookies();
    // "Cookie: <value>\r\n" per stored cookie.
    void _cookieLines(core::CharBuffer& out) const;
    // The POST content headers, in a buffer the next call overwrites.
    const char* _contentHeaders() const;
    // The host (with ":port" when the URL names one) of an "http://" URL
    // whose host ends at a '/'; null otherwise. Valid until the next call.
    static const char* _hostFromUrl(const char* url);

    GrowingCharBuffer myResponse;
    TcpSocket* mySocket = nullptr;
    core::CharBuffer myUrl;
    core::CharBuffer myBody;
    std::uint32_t myMethod = GET;
    char myCookies[MAX_COOKIES][COOKIE_SIZE];
    std::uint8_t myCookieCount = 0;
    std::uint8_t mySent = 0;
    // The end of the exchange on winsock::monotonicMs(); sending waits for
    // room no longer than this. 0: one second from each send.
    std::int64_t myDeadlineMs = 0;
    // Set when the answer filled the largest buffer and the rest was dropped.
    bool myCut = false;
    // Leaves the host out of the connect failure line.
    bool myHideHost = false;
};

}  // namespace net
