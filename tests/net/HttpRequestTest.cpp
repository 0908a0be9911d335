/*
 * Exercises net::Http11Request, partly through its helpers and partly in real exchanges with a
 * LoopbackServer on this machine. request() opens the exchange, then runExchange() drives sending
 * and receiving until the request gives up its socket, which marks the end. The tests then read
 * the request's own fields for cookies, response text and truncation. Failures that happen before
 * any exchange are told apart by their log line.
 */
#include <gtest/gtest.h>

#include <string>

#include "LoopbackServer.h"
#include "net/Http11Request.h"
#include "net/TcpSocket.h"
#include "support/LogCapture.h"

namespace {

// Runs the exchange the way the report does, within two seconds.
bool runExchange(net::Http11Request& request) {
    // The request and this loop share one deadline, so a stalled exchange ends as a failed test
    // instead of a hang.
    const std::int64_t deadline = winsock::monotonicMs() + 2000;
    request.myDeadlineMs = deadline;
    while (request.mySocket != nullptr && winsock::monotonicMs() < deadline) {
        // mySent selects the phase: while it is zero a ready socket leads to _sendRequest(),
        // afterwards to _receive().
        const int ready = request.mySocket->poll(request.mySent != 0, 50);
        if (ready == 1) {
            if (request.mySent != 0) {
                request._receive();
            } else if (request._sendRequest() == 2) {
                return false;
            }
        } else if (ready == 2) {
            // Dropping the socket makes mySocket null, which the last line would take for success,
            // so false is returned here explicitly.
            request.dropSocket();
            return false;
        }
    }
    // A socket still held at this point means the deadline passed before the answer was complete.
    return request.mySocket == nullptr;
}

}  // namespace

TEST(Http11Request, HostFromUrl) {
    struct Case {
        const char* url;
        const char* host;  // null: no host
    };
    const Case cases[] = {
        {"http://example.org/usage.php", "example.org"},
        {"http://127.0.0.1:8080/x", "127.0.0.1:8080"},
        {"http://a/", "a"},
        {"http://example.org", nullptr},
        {"http:///usage.php", nullptr},
        {"https://example.org/usage.php", nullptr},
        {"example.org/usage.php", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* host = net::Http11Request::_hostFromUrl(c.url);
        if (c.host == nullptr) {
            EXPECT_EQ(host, nullptr) << c.url;
        } else {
            ASSERT_NE(host, nullptr) << c.url;
            EXPECT_STREQ(host, c.host) << c.url;
        }
    }
}

// Ports 0 and 99999 lie outside 1 to 65535 and give the same line as a missing host, not a
// connection error. In every case request() returns false and leaves no socket behind.
TEST(Http11Request, BadUrlsFailWithTheirLogLine) {
    struct Case {
        const char* url;
        const char* line;
    };
    const Case cases[] = {
        {"http://example.org", "net::Http11Request::request(): failed to extract host from request url"},
        {"ftp://example.org/x", "net::Http11Request::request(): failed to extract host from request url"},
        {"http://127.0.0.1:0/x", "net::Http11Request::request(): failed to extract host from request url"},
        {"http://127.0.0.1:99999/x", "net::Http11Request::request(): failed to extract host from request url"},
        // A label over 63 characters fails in the resolver itself, without
        // asking a name server.
        {"http://a123456789b123456789c123456789d123456789e123456789f123456789g.invalid/x",
         "net::Http11Request::request(): failed to connect to "
         "a123456789b123456789c123456789d123456789e123456789f123456789g.invalid"},
    };
    for (const Case& c : cases) {
        // A new log for each case keeps a line from an earlier case from satisfying this one.
        dwektest::LogCapture log;
        net::Http11Request request;
        EXPECT_FALSE(request.request(c.url, "a=1")) << c.url;
        EXPECT_EQ(request.mySocket, nullptr) << c.url;
        EXPECT_TRUE(log.contains(c.line)) << c.url;
    }
}

TEST(Http11Request, ContentHeadersOnlyForPost) {
    net::Http11Request request;
    EXPECT_STREQ(request._contentHeaders(), "");
    request.myMethod = net::Http11Request::POST;
    request.myBody.assign("a=1&b=22");
    // The length counts the bytes of the body: "a=1&b=22" has 8.
    EXPECT_STREQ(request._contentHeaders(), "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n");
}

TEST(Http11Request, TwoCookiesAreStoredAndSentBack) {
    const std::string answer = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n\r\nok";
    // The server takes one request per connection, so the two exchanges below need two
    // connections.
    nettest::LoopbackServer server(answer, false, 2);
    net::Http11Request request;
    ASSERT_TRUE(request.request(server.url().c_str(), "x=1"));
    ASSERT_TRUE(runExchange(request));
    ASSERT_EQ(request.myCookieCount, 2);
    // The stored cookie stops before the semicolon, so "; path=/" is dropped and only name and
    // value go back to the server.
    EXPECT_STREQ(request.myCookies[0], "a=1");
    EXPECT_STREQ(request.myCookies[1], "b=2");
    // The response buffer keeps the whole answer, status line and headers included.
    EXPECT_EQ(std::string(request.myResponse.text()), answer);

    // The same object is used again because the cookies live in it; a new request would have none
    // to send.
    ASSERT_TRUE(request.request(server.url().c_str(), "x=2"));
    ASSERT_TRUE(runExchange(request));
    ASSERT_EQ(server.requestCount(), 2);
    // Index 1 is the second request. Each cookie gets its own header line, in the order stored,
    // ahead of the content headers.
    EXPECT_NE(server.request(1).find("\r\nCookie: a=1\r\nCookie: b=2\r\nContent-Type: "), std::string::npos);
}

// The answers here have no status line or blank line: cookies are found by searching the raw text
// for "Set-Cookie: ". A value ends only at a semicolon, even across line ends, so in the first
// case two header lines become one cookie. In the second, b=2 has no semicolon after it and is not
// stored.
TEST(Http11Request, CookieParsingEdges) {
    struct Case {
        const char* name;
        std::string response;
        std::vector<std::string> cookies;
    };
    // 1024 characters are too many for one cookie, but the search goes on behind it and still
    // finds c=3.
    const std::string longValue(1024, 'v');
    const Case cases[] = {
        {"value runs to the next semicolon", "Set-Cookie: a=1\r\nSet-Cookie: b=2; x", {"a=1\r\nSet-Cookie: b=2"}},
        {"no semicolon skips the value", "Set-Cookie: a=1; x\r\nSet-Cookie: b=2\r\n", {"a=1"}},
        {"too long is not stored", "Set-Cookie: " + longValue + "; Set-Cookie: c=3;", {"c=3"}},
        {"at most eight",
         [] {
             std::string r;
             // Ten cookies are offered; k8 and k9 find no room and are dropped, while the first
             // eight stay as they were.
             for (int i = 0; i < 10; ++i) {
                 r += "Set-Cookie: k" + std::to_string(i) + "=v;\r\n";
             }
             return r;
         }(),
         {"k0=v", "k1=v", "k2=v", "k3=v", "k4=v", "k5=v", "k6=v", "k7=v"}},
    };
    for (const Case& c : cases) {
        net::Http11Request request;
        nettest::LoopbackServer server(c.response);
        ASSERT_TRUE(request.request(server.url().c_str(), "")) << c.name;
        ASSERT_TRUE(runExchange(request)) << c.name;
        std::vector<std::string> got;
        for (int i = 0; i < request.myCookieCount; ++i) {
            got.emplace_back(request.myCookies[i]);
        }
        EXPECT_EQ(got, c.cookies) << c.name;
    }
}

// The answer is 5000 bytes longer than the largest buffer. The exchange must still finish
// normally, with myCut set to tell that text was lost.
TEST(Http11Request, AnswerIsCappedAtTheLargestBuffer) {
    const std::string answer(net::GrowingCharBuffer::MAX_CAPACITY + 5000, 'y');
    nettest::LoopbackServer server(answer);
    net::Http11Request request;
    dwektest::LogCapture log;
    ASSERT_TRUE(request.request(server.url().c_str(), ""));
    ASSERT_TRUE(runExchange(request));
    EXPECT_TRUE(request.myCut);
    EXPECT_EQ(request.myResponse.capacity(), net::GrowingCharBuffer::MAX_CAPACITY);
    // One byte of the capacity is kept for the terminating zero, so the text is one shorter than
    // the buffer.
    EXPECT_EQ(request.myResponse.length(), net::GrowingCharBuffer::MAX_CAPACITY - 1);
    EXPECT_EQ(request.myResponse.text()[request.myResponse.length()], '\0');
}
